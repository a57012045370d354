#pragma once

#include "ado/connection.h"
#include "qtprinters.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace testsupport {

/// The day the shared demo database is dated around; tests fix common::Today() to it.
inline const QDate kDemoToday(2026, 12, 13);

/// The path of a demo database generated once per test process (300 rows per document
/// table, dated around kDemoToday), in a temporary directory removed at exit.
QString DemoDatabasePath();

/// A new connection to that database whose statements are appended to `trace`.
ado::ConnectionPtr OpenDemo(QStringList* trace = nullptr);

/// The rows of a query as tab-separated lines (no header), for compact expectations.
QStringList QueryLines(ado::Connection& connection, const QString& sql);

} // namespace testsupport
