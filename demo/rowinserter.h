#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace demo {

class SqliteWriter;

/// A prepared INSERT into one table: bind every column of a row (0-based, in the order
/// given), then Insert(). Failures are thrown as ado::DbError.
class RowInserter {
public:
    RowInserter(SqliteWriter& db, const std::string& table, const std::vector<std::string>& columns);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    void Null(int column);
    void Int(int column, qint64 value);
    void Real(int column, double value);
    void Text(int column, std::string_view utf8);
    void Insert();

private:
    void Check(int rc);

    SqliteWriter& m_db;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_table;
};

} // namespace demo
