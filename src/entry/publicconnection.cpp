// The public way for a C++ host to open a connection and run its own statements on it: the
// database layer's factory and Execute, with their failures turned into a standard
// exception the host can catch without our internal headers.

#include "ado/connection.h"
#include "ado/dberror.h"
#include "qivbillselect/connection.h"

#include <stdexcept>

namespace qivbillselect {

namespace {

[[noreturn]] void rethrowAsRuntimeError(const ado::DbError& error)
{
    QString reason = error.description.simplified();
    if (!error.source.isEmpty())
        reason = error.source + QStringLiteral(": ") + reason;
    throw std::runtime_error(reason.toStdString());
}

ConnectionPtr open(const QString& url)
{
    try {
        return ado::OpenConnection(url);
    } catch (const ado::DbError& error) {
        rethrowAsRuntimeError(error);
    }
}

QueryResult copyRows(ado::Recordset& records)
{
    QueryResult result;
    for (int c = 0; c < records.FieldCount(); ++c)
        result.columns << records.FieldAt(c).name;
    const int rows = records.RowCount();
    result.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(records.FieldCount());
        for (int c = 0; c < records.FieldCount(); ++c)
            values << records.Value(r, c);
        result.rows << values;
    }
    return result;
}

} // namespace

ConnectionPtr OpenConnection(const QString& url) { return open(url); }
ConnectionPtr OpenSqlite(const QString& path) { return open(QStringLiteral("sqlite:") + path); }
ConnectionPtr OpenOdbc(const QString& connectionString) { return open(QStringLiteral("odbc:") + connectionString); }

QueryResult Execute(const ConnectionPtr& connection, const QString& sql)
{
    if (!connection)
        throw std::invalid_argument("Execute needs a connection; open one with OpenConnection.");
    try {
        return copyRows(*ado::FromHandle(connection.get())->Execute(sql));
    } catch (const ado::DbError& error) {
        rethrowAsRuntimeError(error);
    }
}

} // namespace qivbillselect
