#pragma once

#include "ado/connection.h"

#include <atomic>
#include <memory>

namespace ado {

/// A connection to an ODBC data source through unixODBC's wide-character API.
///
/// Statements are sent in the dialect of the database the driver reports (SQL_DBMS_NAME):
/// T-SQL goes to SQL Server unchanged, an SQLite or PostgreSQL data source gets it rewritten
/// for that engine first (the trace still shows the T-SQL). Every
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
    enum class Dialect { TSql, Sqlite, Postgres };

    /// Connects without prompting. Throws DbError with a readable text when the driver or
    /// data source cannot be found or the server refuses the connection.
    ///
    /// Every statement has a time limit, as long as an SQLite connection waits for another
    /// program's lock: 5000 ms, or the `busy_timeout=MS` attribute of the connection string
    /// (a whole number of milliseconds; this class reads it and takes it out of the string
    /// before the driver sees it). The driver is given the limit as the statement's query
    /// timeout, in whole seconds rounded up (at least 1); the SQLite ODBC driver, which has no
    /// query timeout, gets it as its lock wait (its Timeout attribute, read when it connects:
    /// the connection connects a second time with half the limit, which a statement waits out
    /// twice, unless the string gives Timeout itself).
    /// A statement that runs into the limit fails with the driver's message; the connection
    /// stays usable.
    explicit OdbcConnection(const QString& connectionString);
    /// Runs on a connection handle (HDBC) another part of the program connected and keeps
    /// (a host's QSqlDatabase): it is never disconnected or freed here, and its attributes
    /// stay as they are, except that inserting result rows turns autocommit off for the
    /// time of the rows when it was on. Statements made here get the default time limit.
    struct Borrowed {
        void* connectionHandle;
    };
    explicit OdbcConnection(Borrowed handle);
    ~OdbcConnection() override;

    /// The database product and version as the driver reports them: "SQLite 3.40.1".
    QString Description() const override;

    Dialect SqlDialect() const { return m_dialect; }

    /// The `typing_pause=MS` attribute of the connection string (taken out before the driver
    /// sees it); without one 150 ms on a server, 0 on an SQLite data source.
    int TypingPauseMs() const override;
    /// Whether the driver reported the connection to the server lost (SQLSTATE class 08,
    /// 57P01-57P03, or its own "connection lost"): a connection of ours connects again with
    /// the same string before its next statement; a borrowed one waits for its owner.
    bool IsLost() const override;
    /// False for a borrowed connection: its owner opens it again.
    bool CanReopen() const override { return !m_connectionString.isEmpty(); }
    /// A borrowed connection whose owner connected again on another handle goes on on that one.
    void Rebind(void* connectionHandle);

protected:
    /// Connects again with the connection string it connected with (a borrowed connection:
    /// nothing). Throws DbError when the server cannot be reached; it stays lost then.
    void Reopen() override;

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
    /// Rows per block a PostgreSQL connection of ours fetches through its cursor.
    static constexpr int kFetchBlockRows = 500;

private:
    friend class OdbcRowSource;
    struct Handles;

    /// Reads the driver's name, the database product and the dialect it speaks.
    void readDriverInfo();
    /// Finds how a statement's text reaches the driver whole (see TextPath).
    void probeTextPath();
    /// SQLExecDirect of the text on the path the driver takes it whole.
    short execDirect(void* statement, const QString& text) const;
    /// The settings a connection of ours to PostgreSQL (psqlODBC) adds to the connection
    /// string when it names none of its own: rows fetched in blocks through a server-side
    /// cursor, so that a search shows its first rows before the server has sent them all,
    /// and booleans as SQL_BIT. Empty for other drivers.
    QString serverSettings(const QString& connectionString) const;
    /// Executes a statement (on the calling thread) and returns its recordset, rows still to
    /// fetch; a search's statement can be cancelled from the owning thread meanwhile.
    /// `inDialect`: the text is already in the engine's dialect, one statement (not rewritten
    /// or checked again).
    RecordsetPtr startStatement(const QString& sql, bool search, bool inDialect = false);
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
    int m_timeLimitMs = 5000;
    int m_typingPauseMs = -1;   // -1: the default of the engine
    QString m_connectionString; // as connected with, settings added (empty: borrowed)
    QString m_reconnectFailure;
    mutable std::atomic<bool> m_lost{false}; // set by whichever thread hears of the loss
    /// How statement texts are handed over. unixODBC converts the wide-character calls for a
    /// driver without them (the SQLite ODBC driver) through UCS-2, which has no surrogate
    /// pairs: a character outside the basic plane would cut the text there. Such a driver
    /// takes the text in UTF-8 through the narrow call instead; a driver that takes neither
    /// whole is refused such a text rather than given a cut one.
    enum class TextPath { Wide, Utf8, WideBasicPlaneOnly };
    TextPath m_textPath = TextPath::Wide;
};

} // namespace ado
