// The public way for a C++ host to open a connection: the database layer's factory,
// with its failures turned into a standard exception the host can catch without our
// internal headers.

#include "ado/connection.h"
#include "ado/dberror.h"
#include "qivbillselect/connection.h"

#include <stdexcept>

namespace qivbillselect {

namespace {

ConnectionPtr open(const QString& url)
{
    try {
        return ado::OpenConnection(url);
    } catch (const ado::DbError& error) {
        QString reason = error.description.simplified();
        if (!error.source.isEmpty())
            reason = error.source + QStringLiteral(": ") + reason;
        throw std::runtime_error(reason.toStdString());
    }
}

} // namespace

ConnectionPtr OpenConnection(const QString& url) { return open(url); }
ConnectionPtr OpenSqlite(const QString& path) { return open(QStringLiteral("sqlite:") + path); }
ConnectionPtr OpenOdbc(const QString& connectionString) { return open(QStringLiteral("odbc:") + connectionString); }

} // namespace qivbillselect
