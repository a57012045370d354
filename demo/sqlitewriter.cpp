/*
 * Holds one SQLite connection for writing the demo database. The constructor opens or creates the
 * file, Exec runs statements, Columns lists a table's declared columns, and Close ends the
 * connection. Failures go through Fail, which reads the handle's last error and throws it with the
 * file path.
 */
#include "sqlitewriter.h"

#include "ado/dberror.h"

#include <sqlite3.h>

namespace demo {

namespace {
const QString kSource = QStringLiteral("SQLite");
}

SqliteWriter::SqliteWriter(const QString& path) : m_path(path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still return a handle that carries the message. It is closed and
        // cleared before throwing, because a constructor that throws never reaches the destructor.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ado::DbError(rc, kSource,
                           QStringLiteral("Cannot create the demo database \"%1\": %2").arg(path, message));
    }
}

SqliteWriter::~SqliteWriter()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteWriter::Exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec's own message is freed unused, since Fail reads the same error from the
        // handle.
        sqlite3_free(error);
        Fail(QStringLiteral("Cannot write the demo database"));
    }
}

std::vector<SqliteWriter::ColumnInfo> SqliteWriter::Columns(const std::string& table)
{
    std::vector<ColumnInfo> columns;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "PRAGMA table_info(\"" + table + "\")";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("Cannot read the columns of %1").arg(QString::fromStdString(table)));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ColumnInfo column;
        // In table_info rows, column 1 holds the name and column 2 the declared type.
        column.name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        column.type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))).toUpper().toStdString();
        columns.push_back(std::move(column));
    }
    sqlite3_finalize(statement);
    // A missing table gives no rows rather than an error, so an empty list is reported as a
    // missing table.
    if (columns.empty())
        throw ado::DbError(-1, kSource,
                           QStringLiteral("The demo schema has no table %1").arg(QString::fromStdString(table)));
    return columns;
}

void SqliteWriter::Close()
{
    if (!m_db)
        return;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        Fail(QStringLiteral("Cannot close the demo database"));
    // If closing fails, the handle stays set and the destructor tries again.
    m_db = nullptr;
}

void SqliteWriter::Fail(const QString& what) const
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_ERROR;
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    throw ado::DbError(code, kSource, QStringLiteral("%1 \"%2\": %3").arg(what, m_path, message));
}

} // namespace demo
