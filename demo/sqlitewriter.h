#pragma once

#include <QString>

#include <string>
#include <vector>

struct sqlite3;

namespace demo {

/// A database file opened for writing through the SQLite C API. Every failure is thrown as
/// ado::DbError naming the file and SQLite's message. Closing happens in Close() (which
/// reports failures) or, silently, in the destructor.
class SqliteWriter {
public:
    /// Creates or opens the file at `path`.
    explicit SqliteWriter(const QString& path);
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    /// Runs one or more statements that return no rows.
    void Exec(const QString& sql);

    struct ColumnInfo {
        std::string name;
        std::string type; // declared type in capitals, e.g. "VARCHAR(30)", "DATETIME"
    };
    /// The columns of a table in declaration order.
    std::vector<ColumnInfo> Columns(const std::string& table);

    void Close();

    sqlite3* Handle() const { return m_db; }
    /// Throws the DbError for the connection's last failure, prefixed with `what`.
    [[noreturn]] void Fail(const QString& what) const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

} // namespace demo
