/*
 * Chooses a database backend by the URL's scheme, compared without regard to case: sqlite: opens
 * the rest as a file with the given mode, odbc: hands the rest over as a connection string, and
 * any other URL throws DbError.
 */
#include "ado/connection.h"
#include "ado/odbcfactory.h"
#include "ado/sqlite/sqliteconnection.h"

namespace ado {

ConnectionPtr OpenConnection(const QString& url, OpenMode mode)
{
    const QLatin1StringView sqlite("sqlite:");
    const QLatin1StringView odbc("odbc:");
    if (url.startsWith(sqlite, Qt::CaseInsensitive)) {
        const QString path = url.mid(sqlite.size());
        // Only a bare sqlite: is refused here; for example, sqlite::memory: leaves the path
        // :memory:, which passes.
        if (path.isEmpty())
            throw DbError(-1, QStringLiteral("QivBillSelect63"),
                          QStringLiteral("The URL \"%1\" names no database file: write sqlite:PATH or sqlite::memory:.")
                              .arg(url));
        return std::make_shared<SqliteConnection>(path, mode);
    }
    if (url.startsWith(odbc, Qt::CaseInsensitive))
        return OpenOdbcConnection(url.mid(odbc.size()));
    // The URL goes into the error text with its password masked.
    throw DbError(-1, QStringLiteral("QivBillSelect63"),
                  QStringLiteral("No database backend handles \"%1\": use sqlite:PATH, sqlite::memory: or "
                                 "odbc:CONNECTION-STRING.")
                      .arg(MaskPassword(url)));
}

} // namespace ado
