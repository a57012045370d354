#pragma once

#include "ado/connection.h"

class QSqlDatabase;
class QSqlDriver;

namespace ado {

/// A connection on the native connection of a host's open QSqlDatabase: the `sqlite3*` of
/// the QSQLITE driver or the ODBC connection handle of the QODBC driver. Statements run on
/// that very connection, so what they create (temp tables) is visible to the host's own
/// queries, and the host's open transaction, if any, takes them in. The connection keeps a
/// copy of the QSqlDatabase, which keeps the driver alive, and never closes it: the host
/// closes its database after the last copy of the returned connection is dropped.
///
/// Throws std::invalid_argument with a one-line reason for a database of another driver,
/// one that is not open, and a QSQLITE driver that runs on another SQLite library than
/// this one (its handles cannot be shared with a second copy of SQLite).
ConnectionPtr AdoptDatabase(const QSqlDatabase& database);

/// Throws std::invalid_argument unless the driver's code calls the SQLite library this one
/// links: a handle must never be used by two copies of SQLite. The library is the one the
/// shared object holding the driver (its plugin) resolves sqlite3_libversion to.
void CheckSameSqlite(const QSqlDriver* driver);

} // namespace ado
