#pragma once

#include "ado/connection.h"

#include <memory>

namespace ado {

/// A connection to an ODBC data source through unixODBC's wide-character API.
///
/// Statements are sent in the dialect of the database the driver reports: T-SQL goes to
/// SQL Server unchanged, an SQLite data source gets it rewritten for SQLite first. Every
/// result is read completely into a client-side Recordset. Failures are thrown as DbError
/// with the driver's diagnostics (SQLSTATE and message); the password of the connection
/// string is masked in every text this class produces.
///
/// Owns its environment and connection handles and frees them on destruction, unless it
/// was given a connection handle to use. Used on one thread at a time (see Connection: a
/// search's statement runs on the reader thread); every read ends before the handles go.
class OdbcConnection : public Connection {
public:
    /// The SQL dialect statements are given to the data source in.
    enum class Dialect { TSql, Sqlite };

    /// Connects without prompting. Throws DbError with a readable text when the driver or
    /// data source cannot be found or the server refuses the connection.
    explicit OdbcConnection(const QString& connectionString);
    /// Runs on a connection handle (HDBC) another part of the program connected and keeps
    /// (a host's QSqlDatabase): it is never disconnected or freed here, and its attributes
    /// stay as they are, except that inserting result rows turns autocommit off for the
    /// time of the rows when it was on.
    struct Borrowed {
        void* connectionHandle;
    };
    explicit OdbcConnection(Borrowed handle);
    ~OdbcConnection() override;

    /// The database product and version as the driver reports them: "SQLite 3.40.1".
    QString Description() const override;

    Dialect SqlDialect() const { return m_dialect; }

protected:
    RecordsetPtr DoExecute(const QString& sql) override;
    /// The statement is executed and its cursor fetched a slice at a time on the reader
    /// thread.
    RecordsetPtr DoExecuteSearch(const QString& sql) override;
    /// SQLCancel on the search's statement.
    void InterruptRead() override;
    /// Multi-row INSERT statements of at most kRowsPerInsert rows each, one round trip
    /// apiece, in one transaction when the driver offers manual commit.
    void DoInsertRows(const InsertTarget& target, const QStringList& values) override;

public:
    /// Rows per multi-row INSERT: SQL Server takes at most 1000 rows in one VALUES list.
    static constexpr qsizetype kRowsPerInsert = 1000;

private:
    friend class OdbcRowSource;
    struct Handles;

    /// Reads the driver's name, the database product and the dialect it speaks.
    void readDriverInfo();
    /// Executes a statement (on the calling thread) and returns its recordset, rows still to
    /// fetch; a search's statement can be cancelled from the owning thread meanwhile.
    RecordsetPtr startStatement(const QString& sql, bool search);
    /// The statement InterruptRead cancels (null: none).
    void searchStatement(void* statement) const;
    [[noreturn]] void throwDiagnostics(short handleType, void* handle, const QString& context) const;
    /// A driver's message with the passwords of the connection string kept out of it.
    QString scrub(const QString& text) const;

    std::unique_ptr<Handles> m_handles;
    QStringList m_passwords; // literal password values, masked wherever a driver echoes them
    QString m_source = QStringLiteral("ODBC");
    QString m_description;
    Dialect m_dialect = Dialect::TSql;
};

} // namespace ado
