/*
 * Prepares one INSERT per table and reuses it for every row: callers bind values by 0-based
 * column, then Insert steps and resets it. Each failure goes through SqliteWriter::Fail, which
 * throws.
 */
#include "rowinserter.h"

#include "sqlitewriter.h"

#include <QString>

#include <sqlite3.h>

namespace demo {

RowInserter::RowInserter(SqliteWriter& db, const std::string& table, const std::vector<std::string>& columns)
    : m_db(db), m_table(table)
{
    std::string names;
    std::string marks;
    for (const std::string& column : columns) {
        // Column names are bracketed, so columns a and b give "[a],[b]" and "?,?".
        names += (names.empty() ? "[" : ",[") + column + "]";
        marks += marks.empty() ? "?" : ",?";
    }
    const std::string sql = "INSERT INTO " + table + "(" + names + ") VALUES(" + marks + ")";
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK)
        db.Fail(QStringLiteral("Cannot prepare the rows of %1 in").arg(QString::fromStdString(table)));
}

RowInserter::~RowInserter() { sqlite3_finalize(m_statement); }

// SQLite numbers parameters from 1, hence column + 1.
void RowInserter::Null(int column) { Check(sqlite3_bind_null(m_statement, column + 1)); }
void RowInserter::Int(int column, qint64 value) { Check(sqlite3_bind_int64(m_statement, column + 1, value)); }
void RowInserter::Real(int column, double value) { Check(sqlite3_bind_double(m_statement, column + 1, value)); }

void RowInserter::Text(int column, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed buffer may go away after this
    // call.
    Check(sqlite3_bind_text(m_statement, column + 1, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
}

void RowInserter::Insert()
{
    const int rc = sqlite3_step(m_statement);
    // Resetting before the check leaves the statement reusable even after a failed step.
    sqlite3_reset(m_statement);
    if (rc != SQLITE_DONE)
        m_db.Fail(QStringLiteral("Cannot write a row of %1 into").arg(QString::fromStdString(m_table)));
}

void RowInserter::Check(int rc)
{
    if (rc != SQLITE_OK)
        m_db.Fail(QStringLiteral("Cannot bind a value of %1 in").arg(QString::fromStdString(m_table)));
}

} // namespace demo
