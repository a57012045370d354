#pragma once

#include "ado/reader.h"
#include "ado/recordset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The public handle type of a connection (qivbillselect/connection.h declares it and no
// more): every connection of this layer is one, so a host holds a connection without the
// library's internal types, and the library turns the handle back with a static cast.
namespace qivbillselect {
class Connection {
protected:
    Connection() = default;
    Connection(const Connection&) = default;
    Connection& operator=(const Connection&) = default;
    ~Connection() = default; // connections are deleted as ado::Connection only
};
} // namespace qivbillselect

namespace ado {

/// Receives every statement exactly as it was handed to Execute (the T-SQL text, before
/// any rewriting for the engine). Called on the connection's own thread, before the
/// statement runs (a search's too, though the reader thread runs it).
using TraceSink = std::function<void(const QString& statement)>;

/// An open database connection. Execute runs one statement of SQL text and returns its
/// rows as a client-side recordset (an empty, field-less one for a statement without
/// rows). Failures are thrown as DbError; none of them, nor any trace, shows a password.
///
/// Threads: a connection belongs to the thread that uses it (the GUI thread). A search
/// (ExecuteSearch) runs on the connection's reader thread, which holds the connection from
/// the search's start until its read has ended; every other statement waits until then
/// (finishing the read first), so the engine is used by one thread at a time. A search is
/// stopped from the owning thread through InterruptRead, without waiting.
class Connection : public qivbillselect::Connection {
public:
    virtual ~Connection();

    /// Runs a query: exactly one statement (blanks, comments and closing semicolons may
    /// follow it). A text with anything after its first statement, or with a NUL, is an
    /// error and nothing of it runs. Every search and lookup goes through here. (A T-SQL
    /// server can take a second statement without a separator, which only the server can
    /// see; there texts are trusted host SQL.)
    RecordsetPtr Execute(const QString& sql);

    /// Runs a search: the statement starts, as Execute runs it, and its recordset comes back
    /// with its rows still to be read (Recordset::FetchRows; a backend that cannot read in
    /// slices gives the whole result). A backend that reads on its reader thread gives it
    /// back at once: fields and rows arrive from there (a failure of the statement too,
    /// when it is read), and the event loop of this thread takes them in. A connection
    /// serves one open result at a time: a search still reading on it is cancelled first
    /// (this one is newer), while every other statement (Execute, ExecuteBatch, InsertRows)
    /// first finishes that read. A failure of the read finished that way stays with its
    /// recordset.
    ///
    /// A pass, when given, keeps only the rows it accepts (RowPass): on the reader thread
    /// slice by slice, or over the whole result for a backend that reads without one. The
    /// statement and its trace are the same with or without it.
    RecordsetPtr ExecuteSearch(const QString& sql, RowPass pass = {});

    /// How every reader thread hands its rows over (for the search runner's pace).
    static void SetReadPace(const ReadPace& pace);
    static ReadPace CurrentReadPace();

    /// Runs a batch of the component's own statements (one statement per entry, each as
    /// Execute takes it) in order, stopping at the first failure (which is thrown).
    /// Each statement is traced on its own. A backend may send them in one round trip or
    /// one transaction; statements that ran before a failure stay done.
    void ExecuteBatch(const QStringList& statements);

    /// Where the rows of InsertRows go and how each row's statement reads: "INSERT INTO "
    /// + table + columns + " VALUES('value')" + closing, e.g. columns "([Key])".
    struct InsertTarget {
        QString table;
        QString columns;
        QString closing = {};
    };

    /// Fills a one-column table with one row per value, in order: the rows that the
    /// statements InsertRowStatement(target, value) would add one by one, and the
    /// trace shows exactly those statements (their texts are built only while a trace sink
    /// is set). A backend may run them as one prepared statement bound per row or as
    /// multi-row statements, in one transaction where the engine allows. Stops at the first
    /// failure (which is thrown); rows of earlier round trips stay inserted.
    void InsertRows(const InsertTarget& target, const QStringList& values);

    /// The statement of one row, with every apostrophe of the value doubled.
    static QString InsertRowStatement(const InsertTarget& target, const QString& value);

    void SetTraceSink(TraceSink sink) { m_trace = std::move(sink); }

    /// A check run before every statement (Execute, ExecuteSearch, ExecuteBatch,
    /// InsertRows), before the connection touches its engine: it throws DbError when the
    /// connection must not be used any more (a host's database it does not own, closed or
    /// replaced under it). None by default.
    void SetUseCheck(std::function<void()> check) { m_useCheck = std::move(check); }

    /// What the connection talks to, for messages: "SQLite 3.40.1", "Microsoft SQL Server".
    virtual QString Description() const = 0;

    /// Whether the connection to the server was lost (the engine said so in a failure). A
    /// connection that can connect again (one the component opened) does so before its next
    /// statement, with the string it was opened with; what lived in the old session (temp
    /// tables) is gone then. False for engines that cannot lose their connection.
    virtual bool IsLost() const { return false; }
    /// Whether the connection connects again by itself after a loss (one the component
    /// opened). One that cannot refuses every statement with LostConnectionWaits until its
    /// owner has opened it again.
    virtual bool CanReopen() const { return true; }

    /// How long a search waits for a pause in typing before it is sent, in milliseconds:
    /// 0 (every key searches) unless the connection talks to a server.
    virtual int TypingPauseMs() const { return 0; }

protected:
    virtual RecordsetPtr DoExecute(const QString& sql) = 0;
    /// Starts a statement whose rows are read in slices. Default: DoExecute, read whole.
    virtual RecordsetPtr DoExecuteSearch(const QString& sql);
    /// Runs the statements of a batch, each through ExecuteTraced so that the trace shows
    /// exactly the statements sent. Default: one after the other.
    virtual void DoExecuteBatch(const QStringList& statements);
    /// Traces one statement, then runs it.
    RecordsetPtr ExecuteTraced(const QString& sql);
    /// Default: the statements of InsertRowStatement as one batch (DoExecuteBatch).
    virtual void DoInsertRows(const InsertTarget& target, const QStringList& values);
    /// During DoExecuteSearch: the pass the search was given (RowPass), for a backend that
    /// runs it inside its engine (its row source then takes it, RowSource::TakePass).
    const RowPass& SearchPass() const { return m_pass; }
    /// Starts a search on the reader thread (see Reader::Read): `start` runs the statement
    /// there and returns its recordset; the recordset returned here gets its rows.
    RecordsetPtr ReadOnReaderThread(std::function<RecordsetPtr()> start);
    /// Connects again after the connection was lost (IsLost); throws DbError when that fails.
    /// Called before a statement, with no read in flight. Default: nothing.
    virtual void Reopen();
    /// Stops the engine inside a search's statement; called from the owning thread while the
    /// reader thread is inside it (sqlite3_interrupt, SQLCancel). Default: nothing.
    virtual void InterruptRead();
    /// Stops every search and waits until the reader thread has let go of the connection.
    /// A backend that reads on the reader thread calls it first in its destructor, so that
    /// no read outlives what it uses; the recordsets of those reads end as cancelled.
    void EndReads();
    /// Traces the statement of one row of InsertRows; builds its text only while tracing.
    void TraceInsertRow(const InsertTarget& target, const QString& value) const;

private:
    /// Traces a statement and refuses a text the engines cannot be given.
    void traceAndCheck(const QString& sql);
    /// The result still reading on the connection, if any, which it then no longer holds;
    /// throws DbError when the call comes from inside that result's statement.
    RecordsetPtr openReadOutsideIt();
    /// Finishes the read of the open result, if one is still reading: a statement waits for
    /// a search still reading on the reader thread, blocking until its last row.
    void finishOpenRead();

    /// Runs the use check, if any.
    void checkUsable() const;
    /// Connects again when the connection was lost, once no read holds it.
    void reopenIfLost();

    TraceSink m_trace;
    std::function<void()> m_useCheck;
    std::weak_ptr<Recordset> m_openRead;
    std::unique_ptr<Reader> m_reader;
    RowPass m_pass; // the pass of the search being started, for ReadOnReaderThread
};

using ConnectionPtr = std::shared_ptr<Connection>;

/// Whether OpenConnection may create a missing SQLite database file.
enum class OpenMode { ExistingOnly, CreateIfMissing };

/// Opens a connection from a URL:
///   sqlite:PATH              an SQLite database file (must exist unless CreateIfMissing)
///   sqlite::memory:          a private in-memory database
///   odbc:CONNECTION-STRING   any ODBC data source (SQL Server through FreeTDS, SQLite, ...)
/// Throws DbError with a readable text for an unknown scheme, a missing file or a
/// connection that fails.
ConnectionPtr OpenConnection(const QString& url, OpenMode mode = OpenMode::ExistingOnly);

/// The connection behind a public handle (every handle is one of this layer's connections).
inline Connection* FromHandle(qivbillselect::Connection* handle) { return static_cast<Connection*>(handle); }
inline ConnectionPtr FromHandle(std::shared_ptr<qivbillselect::Connection> handle)
{
    return std::static_pointer_cast<Connection>(std::move(handle));
}

/// The URL or connection string with any password replaced by "***", for messages, however
/// it is written: the value of every PWD/Password attribute (any letter case, braced or
/// not), the password of user:password@host, and, in a string that does not read cleanly
/// as key=value pairs (a brace left open, a piece without "="), everything after the first
/// password key.
QString MaskPassword(const QString& text);

} // namespace ado
