#include "ado/connection.h"

#include "ado/connectionstring.h"

#include <QRegularExpression>
#include <utility>

namespace ado {

namespace {

ReadPace& readPace()
{
    static ReadPace pace;
    return pace;
}

} // namespace

Connection::~Connection() { EndReads(); }

void Connection::SetReadPace(const ReadPace& pace) { readPace() = pace; }
ReadPace Connection::CurrentReadPace() { return readPace(); }

RecordsetPtr Connection::ReadOnReaderThread(std::function<RecordsetPtr()> start)
{
    if (!m_reader)
        m_reader = std::make_unique<Reader>();
    return m_reader->Read(
        std::move(start), [this] { InterruptRead(); }, readPace(), std::exchange(m_pass, {}));
}

void Connection::InterruptRead() {}

void Connection::Reopen() {}

void Connection::reopenIfLost()
{
    if (!IsLost())
        return;
    // The read that heard of the loss may still be winding down on the reader thread.
    if (m_reader)
        m_reader->WaitIdle();
    if (!CanReopen())
        throw LostConnectionWaits(-1, QStringLiteral("QivBillSelect63"),
                                  QStringLiteral("The connection to the database server was lost; nothing runs on it "
                                                 "until its owner opens it again."));
    Reopen();
}

void Connection::EndReads()
{
    if (m_reader)
        m_reader->StopAll();
    m_openRead.reset();
}

RecordsetPtr Connection::Execute(const QString& sql)
{
    checkUsable();
    finishOpenRead();
    reopenIfLost();
    return ExecuteTraced(sql);
}

RecordsetPtr Connection::ExecuteSearch(const QString& sql, RowPass pass)
{
    checkUsable();
    if (const RecordsetPtr open = openReadOutsideIt())
        open->Cancel();
    reopenIfLost();
    traceAndCheck(sql);
    m_pass = std::move(pass);
    RecordsetPtr result;
    try {
        result = DoExecuteSearch(sql);
    } catch (...) {
        m_pass = {};
        throw;
    }
    if (m_pass) {
        // The backend read without a reader thread: the pass runs over the whole result.
        result->FetchAll();
        std::shared_ptr<Recordset> kept = result->KeptRows(std::exchange(m_pass, {}));
        kept->FinishFill();
        return kept;
    }
    if (result->IsReading())
        m_openRead = result;
    return result;
}

RecordsetPtr Connection::DoExecuteSearch(const QString& sql) { return DoExecute(sql); }

void Connection::checkUsable() const
{
    if (m_useCheck)
        m_useCheck();
}

RecordsetPtr Connection::openReadOutsideIt()
{
    const RecordsetPtr open = m_openRead.lock();
    // A statement asked for while the engine works inside the search's own statement would
    // run in the middle of it.
    if (open && open->IsFetching())
        throw DbError(kStatementError, QStringLiteral("QivBillSelect63"),
                      QStringLiteral("The connection is inside the statement of a search; the statement is not run."));
    m_openRead.reset();
    return open;
}

void Connection::finishOpenRead()
{
    if (const RecordsetPtr open = openReadOutsideIt()) {
        try {
            open->FetchAll();
        } catch (const DbError&) {
            // The failure is the search's: it stays with its recordset for whoever reads it.
        }
    }
    // A search stopped earlier may still be winding down on the reader thread.
    if (m_reader)
        m_reader->WaitIdle();
}

void Connection::ExecuteBatch(const QStringList& statements)
{
    checkUsable();
    finishOpenRead();
    reopenIfLost();
    DoExecuteBatch(statements);
}

RecordsetPtr Connection::ExecuteTraced(const QString& sql)
{
    traceAndCheck(sql);
    return DoExecute(sql);
}

void Connection::traceAndCheck(const QString& sql)
{
    if (m_trace)
        m_trace(sql);
    // A NUL ends the text for the engines' C interfaces, which would run the part before it
    // (or stall on it) without a word; such a text is refused whole.
    const qsizetype nul = sql.indexOf(QChar(0));
    if (nul >= 0)
        throw DbError(
            kStatementError, QStringLiteral("QivBillSelect63"),
            QStringLiteral("The statement holds a NUL character (at position %1) and is not run.").arg(nul + 1));
}

void Connection::DoExecuteBatch(const QStringList& statements)
{
    for (const QString& sql : statements)
        ExecuteTraced(sql);
}

void Connection::InsertRows(const InsertTarget& target, const QStringList& values)
{
    checkUsable();
    finishOpenRead();
    reopenIfLost();
    if (!values.isEmpty())
        DoInsertRows(target, values);
}

QString Connection::InsertRowStatement(const InsertTarget& target, const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INSERT INTO ") + target.table + target.columns + QStringLiteral(" VALUES('") + doubled
           + QStringLiteral("')") + target.closing;
}

void Connection::DoInsertRows(const InsertTarget& target, const QStringList& values)
{
    QStringList statements;
    statements.reserve(values.size());
    for (const QString& value : values)
        statements << InsertRowStatement(target, value);
    DoExecuteBatch(statements);
}

void Connection::TraceInsertRow(const InsertTarget& target, const QString& value) const
{
    if (m_trace)
        m_trace(InsertRowStatement(target, value));
}

QString MaskPassword(const QString& text)
{
    // A URL's scheme ("odbc:", "mssql:") comes before the attributes.
    static const QRegularExpression scheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.-]*:)"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    QString masked = MaskConnectionString(text, schemeMatch.hasMatch() ? schemeMatch.capturedLength() : 0, true);
    // user:password@host in a URL of another scheme (the password may hold an "@")
    static const QRegularExpression userInfo(QStringLiteral(R"((://[^/@:;]*:)[^/;]*@)"));
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}

} // namespace ado
