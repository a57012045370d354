#pragma once

#include "qivbillselect/qivbillselect_export.h"

#include <QString>
#include <memory>

namespace ado {
class Connection;
}

namespace qivbillselect {

/// A connection of the library's database layer. The host opens one with the functions
/// below, hands it to clsMain::Connect (which keeps a copy) and otherwise never looks
/// inside; the connection closes when the last copy is dropped. Use it on the thread
/// that uses clsMain.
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

} // namespace qivbillselect
