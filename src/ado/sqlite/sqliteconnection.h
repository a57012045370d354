#pragma once

#include "ado/connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

/// A connection to an SQLite database through the SQLite 3 C API. Every statement is
/// rewritten from T-SQL (ado::tsql::RewriteForSqliteTyped) before it is prepared, so the
/// component's statements give the results the suite's server gives.
///
/// Field types come from the declared column types (BIT → Boolean, INT… → Integer,
/// REAL/FLOAT/MONEY/DECIMAL/NUMERIC → Double, DATE → Date, DATETIME → DateTime,
/// CHAR/VARCHAR/TEXT → Text with the declared width); a cast in the select list gives
/// its own type. Temp tables (#name, ##name) are TEMP tables of this connection.
///
/// Used on one thread at a time (see Connection: a search's statement runs on the reader
/// thread); owns its database handle, unless it was given one to use, and ends every read
/// before it lets go of the handle.
class SqliteConnection : public Connection {
public:
    /// Opens `path` (":memory:" for a private in-memory database). Throws DbError when
    /// the file is missing (unless CreateIfMissing), unreadable or not a database.
    ///
    /// Settings for a database that is mostly read: the page cache holds up to 64 MiB, and
    /// temporary tables and indexes live in memory. The file is read with read(), not through
    /// a memory map, so that another program truncating, shrinking or overwriting it at any
    /// moment makes a statement fail instead of killing the process. The path may end in
    /// "?mmap_size=BYTES&cache_size=KIB" to change the two (a map of BYTES gives up that
    /// safety while a statement reads); other parameters are left in the path.
    ///
    /// In WAL mode SQLite maps the "-shm" file in any case: the connection registers it with
    /// ado::shmguard (a SIGBUS handler for that map alone, installed once per process), so
    /// that a truncated "-shm" file fails the statement reading it rather than the process.
    /// `path?busy_timeout=MS` sets how long a statement, and the opening, waits for
    /// another connection's lock before it fails (default 5000 ms; 0 fails at once).
    SqliteConnection(const QString& path, OpenMode mode);
    /// Runs on a handle another part of the program opened and keeps open (a host's
    /// QSqlDatabase): its settings stay as they are (a memory map the host asked for among
    /// them), and the handle is never closed here. Its "-shm" file is guarded as above.
    /// What this connection creates (temp tables) is visible to the handle's other users.
    explicit SqliteConnection(sqlite3* borrowed);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    QString Description() const override;

protected:
    RecordsetPtr DoExecute(const QString& sql) override;
    /// The statement is prepared and its rows stepped on the reader thread, a slice at a
    /// time; stopping finalizes it there.
    RecordsetPtr DoExecuteSearch(const QString& sql) override;
    /// sqlite3_interrupt: the engine stops at its next check, even inside a step.
    void InterruptRead() override;
    /// One transaction around the statements. When one fails, those before it are
    /// committed (as the server, which runs each on its own, would leave them) and the
    /// failure is thrown.
    void DoExecuteBatch(const QStringList& statements) override;
    /// Multi-row INSERTs prepared once, each step adding a block of rows, in one
    /// transaction as a batch. A block with a refused row is undone by the engine and run
    /// again row by row, so the error names that row's statement and the rows before it stay.
    void DoInsertRows(const InsertTarget& target, const QStringList& values) override;

private:
    [[noreturn]] void fail(int code, const QString& what) const;
    /// Prepares a statement (on the calling thread) and returns its recordset, rows still
    /// to step.
    /// Prepares a statement and returns its recordset with its rows still to read. With a
    /// pass, the statement's rows go through it inside the engine (a function of this
    /// connection in the WHERE of an outer query), before their columns are read.
    RecordsetPtr startStatement(const QString& sql, const RowPass* pass = nullptr);
    void run(const char* sql); // a statement of our own, no result
    /// Runs work inside one transaction (or the caller's, when one is open). When work
    /// fails, what it did before the failure is committed and the failure is thrown.
    template <typename Work>
    void inTransaction(Work work);

    void applyReadSettings(qint64 mmapBytes, qint64 cacheKib);
    /// Called before each statement. When the database file is no longer the size this
    /// connection last saw (another program truncated, shrank or rewrote it), drops the
    /// memory map and the cached pages, so the statement reads the file as it is now: a
    /// read past the new end of the file through the old map would kill the process, and
    /// pages of the old file would hide a file that was put back.
    void followFileSize();
    /// The size of the main database file, -1 when it has none (in memory).
    qint64 fileSize() const;
    /// Whether [from, end) holds no statement: only blanks, comments and semicolons.
    bool onlyBlanks(const char* from, const char* end) const;

    sqlite3* m_db = nullptr;
    bool m_ownsHandle = true;
    qint64 m_mmapBytes = 0;
    mutable qint64 m_seenFileSize = -1; // -2 after a read failed on the file: look again
};

} // namespace ado
