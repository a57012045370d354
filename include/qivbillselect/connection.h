#pragma once

#include "qivbillselect/qivbillselect_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace ado {
class Connection;
}

namespace qivbillselect {

/// A connection of the library's database layer. The host opens one with the functions
/// below, hands it to clsMain::Connect (which keeps a copy until the next Connect, e.g.
/// Connect(nullptr)) and runs its own statements on it with Execute; the connection
/// closes when the last copy is dropped. Use it on the thread that uses clsMain.
///
/// A connection serves one statement at a time, and everything the component creates on
/// it (the result temp table of ResultTable) lives on it alone: a second connection to the
/// same database does not see it. A host that wants to use its own Qt connection instead
/// hands its QSqlDatabase to clsMain::Connect.
using ConnectionPtr = std::shared_ptr<ado::Connection>;

/// Opens a database from a URL:
///   sqlite:PATH              an existing SQLite database file
///   sqlite::memory:          a private in-memory database
///   odbc:CONNECTION-STRING   any ODBC data source, for SQL Server through FreeTDS e.g.
///     odbc:Driver=FreeTDS;Server=HOST;Port=1433;Database=DB;UID=USER;PWD=PASSWORD;TDS_Version=7.4;ClientCharset=UTF-8
/// Throws std::runtime_error whose what() is a one-line reason (UTF-8, never showing a
/// password) when the database cannot be opened.
QIVBILLSELECT_EXPORT ConnectionPtr OpenConnection(const QString& url);

/// Opens an existing SQLite database file; throws as OpenConnection does.
QIVBILLSELECT_EXPORT ConnectionPtr OpenSqlite(const QString& path);

/// Opens an ODBC data source from a connection string ("DSN=...;" or "Driver=...;...");
/// throws as OpenConnection does.
QIVBILLSELECT_EXPORT ConnectionPtr OpenOdbc(const QString& connectionString);

/// The rows of a statement run with Execute: the column names, and per row one value per
/// column: a null QVariant for NULL, else a qlonglong, double, bool (a Bit column) or
/// QString (text; dates and times as ISO text).
struct QueryResult {
    QStringList columns;
    QList<QVariantList> rows;
};

/// Runs one statement of the suite's T-SQL on a connection of the library (the one the
/// component uses, e.g.) and returns all its rows; a statement without rows returns none.
/// It goes through the same layer as the component's own statements: on SQLite it is
/// rewritten the same way, so `SELECT TOP 10 [Key] FROM ##A0123` reads a result table
/// there as on SQL Server. Exactly one statement: a text holding a second one is refused
/// and nothing of it runs. Throws std::invalid_argument for a null connection and
/// std::runtime_error whose what() is a one-line reason (UTF-8, never showing a password)
/// when the statement fails.
QIVBILLSELECT_EXPORT QueryResult Execute(const ConnectionPtr& connection, const QString& sql);

} // namespace qivbillselect
