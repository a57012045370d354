// A search's statement runs on its connection's reader thread: its rows come back in slices,
// whole; a cancel stops even a statement that would never end; every other statement waits
// for the read; a failure part way is kept; a recordset may outlive its connection, and then
// signals nobody; the reader waits after the first screenful until it is shown; and the
// threads behind it are named, the one that frees dropped results running only when idle.

#include "ado/connection.h"
#include "ado/reader.h"
#include "ado/readerwait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

using ado::ConnectionPtr;
using ado::DbError;
using ado::RecordsetPtr;

// The numbers 1..rows in column N.
QString counter(int rows)
{
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT %1) SELECT x AS N FROM c")
        .arg(rows);
}

// The numbers 1..rows, failing with "integer overflow" at `failAt`, part way through the read.
QString failingAt(int rows, int failAt)
{
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT %1) "
                          "SELECT CASE WHEN x = %2 THEN abs(x - %3 - 9223372036854775807) ELSE x END AS N FROM c")
        .arg(rows)
        .arg(failAt)
        .arg(failAt + 1);
}

// Small slices, handed over by row count, while it lives.
class SmallSlices {
public:
    SmallSlices() : m_before(ado::Connection::CurrentReadPace()) { ado::Connection::SetReadPace({10, 0, 100, 0}); }
    ~SmallSlices() { ado::Connection::SetReadPace(m_before); }

private:
    ado::ReadPace m_before;
};

class ReaderThread : public ::testing::Test {
protected:
    ConnectionPtr m_db = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    SmallSlices m_pace;
};

TEST_F(ReaderThread, RowsComeInSlicesAndEqualAWholeRead)
{
    constexpr int kRows = 200000;
    const RecordsetPtr streamed = m_db->ExecuteSearch(counter(kRows));
    ASSERT_TRUE(streamed->ReadsOnAnotherThread());
    int slices = 0;
    streamed->AddRowsListener(this, [&] { ++slices; });
    // The event loop takes the slices in as they come, one per turn: first the first
    // screenful alone.
    while (streamed->RowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(streamed->RowCount(), 10);
    while (streamed->IsReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(streamed->WasCancelled());
    EXPECT_FALSE(streamed->Failure().has_value());
    EXPECT_GE(slices, 2); // (later slices gather into one while this thread does not take them)

    const RecordsetPtr whole = m_db->Execute(counter(kRows));
    ASSERT_EQ(streamed->RecordCount(), kRows);
    ASSERT_EQ(whole->RecordCount(), kRows);
    ASSERT_EQ(streamed->FieldCount(), 1);
    EXPECT_EQ(streamed->FieldAt(0).name, QStringLiteral("N"));
    for (int row = 0; row < kRows; row += 19999)
        EXPECT_EQ(streamed->Value(row, 0), whole->Value(row, 0)) << row;
    EXPECT_EQ(streamed->Value(kRows - 1, 0).toInt(), kRows);
}

TEST_F(ReaderThread, EveryOtherStatementWaitsForTheReadAndTheNextSearchCancelsIt)
{
    const RecordsetPtr first = m_db->ExecuteSearch(counter(20000));
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT 7 AS N"))->Value(0, 0).toInt(), 7);
    EXPECT_FALSE(first->IsReading()); // read to its end first
    EXPECT_EQ(first->RecordCount(), 20000);

    const RecordsetPtr second = m_db->ExecuteSearch(counter(1000000));
    ASSERT_GT(second->FieldCount(), 0); // waits for the statement to start
    const RecordsetPtr third = m_db->ExecuteSearch(counter(30));
    EXPECT_TRUE(second->WasCancelled());
    EXPECT_FALSE(second->IsReading());
    EXPECT_EQ(third->RecordCount(), 30);
}

TEST_F(ReaderThread, ACancelStopsAStatementThatWouldNeverEnd)
{
    // One step that never comes back on its own: the engine counts for ever, finding no row.
    const RecordsetPtr endless = m_db->ExecuteSearch(QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x AS N FROM c WHERE x < 0"));
    ASSERT_TRUE(endless->IsReading());
    endless->Cancel(); // does not wait
    EXPECT_TRUE(endless->WasCancelled());
    // The connection is used again once the engine has stopped.
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT 8 AS N"))->Value(0, 0).toInt(), 8);
    EXPECT_EQ(m_db->ExecuteSearch(counter(3))->RecordCount(), 3);
}

// The rest of a result is read once its first screenful is on screen (the paint gets the
// cores first), or when the rest is waited for, or when the read is cancelled: never later.
TEST_F(ReaderThread, TheRestIsReadOnceTheFirstScreenfulIsShown)
{
    const ado::ReadPace before = ado::Connection::CurrentReadPace();
    ado::Connection::SetReadPace({10, 0, 100, 0, 60000}); // a hold no test outlasts
    const auto firstScreenful = [&](int rows) {
        const RecordsetPtr result = m_db->ExecuteSearch(counter(rows));
        while (result->RowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return result;
    };

    const RecordsetPtr shown = firstScreenful(200000);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shown->RowCount(), 10); // nothing more came while it was not shown
    EXPECT_TRUE(shown->IsReading());
    shown->RowsShown();
    while (shown->IsReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(shown->RecordCount(), 200000);

    // Waiting for the whole result (select-all, OK) reads on at once.
    const RecordsetPtr waitedFor = firstScreenful(50000);
    waited.restart();
    waitedFor->FetchAll();
    EXPECT_EQ(waitedFor->RecordCount(), 50000);
    // A newer search cancels one that holds.
    const RecordsetPtr dropped = firstScreenful(50000);
    EXPECT_EQ(m_db->ExecuteSearch(counter(30))->RecordCount(), 30);
    EXPECT_TRUE(dropped->WasCancelled());
    EXPECT_LT(waited.elapsed(), 30000); // neither waited for the hold
    ado::Connection::SetReadPace(before);
}

TEST_F(ReaderThread, AFailurePartWayIsKeptAndThrown)
{
    const RecordsetPtr failing = m_db->ExecuteSearch(failingAt(5000, 3000));
    try {
        failing->FetchAll();
        ADD_FAILURE() << "the read did not fail";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.description.contains(QStringLiteral("integer overflow"))) << error.what();
    }
    ASSERT_TRUE(failing->Failure().has_value());
    EXPECT_FALSE(failing->IsReading());
    EXPECT_LT(failing->RowCount(), 3000);
    // A statement that cannot start fails the same way, when it is read.
    const RecordsetPtr wrong = m_db->ExecuteSearch(QStringLiteral("SELECT nothing FROM nowhere"));
    EXPECT_THROW(wrong->FetchAll(), DbError);
    EXPECT_TRUE(wrong->Failure().has_value());
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT 9 AS N"))->Value(0, 0).toInt(), 9);
}

TEST_F(ReaderThread, ARecordsetOutlivesItsConnection)
{
    for (const QString& statement : {counter(2000000), failingAt(2000000, 1500000)}) {
        ConnectionPtr db = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
        const RecordsetPtr reading = db->ExecuteSearch(statement);
        ASSERT_TRUE(reading->FetchRows(1)); // the read is under way
        const int before = reading->RowCount();
        ASSERT_GT(before, 0);
        db.reset(); // the read ends with its connection
        EXPECT_NO_THROW(reading->FetchAll());
        EXPECT_TRUE(reading->WasCancelled());
        EXPECT_FALSE(reading->Failure().has_value());
        EXPECT_LT(reading->RowCount(), 2000000);
        EXPECT_EQ(reading->Value(0, 0).toInt(), 1);
        // Dropping it touches nothing of the connection either.
    }
}

// The numbers 1..total in column N, handed over as a backend's open statement hands its rows.
class Counting : public ado::RowSource {
public:
    explicit Counting(int total) : m_total(total) {}
    bool Fetch(ado::Recordset& into, int rows, const std::function<bool()>&, bool&) override
    {
        for (; rows > 0 && m_next <= m_total; --rows)
            into.PutInteger(m_next++);
        return m_next <= m_total;
    }
    void Cancel() override {}

private:
    int m_total;
    int m_next = 1;
};

// A read that ended before its reader went still holds the slices its recordset has not
// taken. Taking them and dropping the recordset write to no descriptor: the reader's own is
// closed, and its number now belongs to the next file opened.
TEST_F(ReaderThread, AReadThatOutlivesItsReaderSignalsNoDescriptor)
{
    const int readersNumber = eventfd(0, EFD_CLOEXEC); // the lowest free number: the reader's next
    ASSERT_GE(readersNumber, 0);
    ::close(readersNumber);
    RecordsetPtr rows;
    {
        ado::Reader reader;
        rows = reader.Read(
            [] {
                auto counting = std::make_shared<ado::Recordset>();
                counting->AppendField(QStringLiteral("N"), ado::FieldType::Integer);
                counting->SetSource(std::make_unique<Counting>(1000));
                return counting;
            },
            {}, ado::ReadPace{10, 0, 100, 0});
        reader.WaitIdle(); // read to its end, in slices none of which is taken yet
    }
    std::vector<int> opened;
    for (int i = 0; i < 4; ++i)
        opened.push_back(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_NE(std::find(opened.begin(), opened.end(), readersNumber), opened.end());

    ASSERT_TRUE(rows->FetchRows(1)); // the first slice alone
    EXPECT_EQ(rows->RowCount(), 10);
    rows->FetchAll();
    EXPECT_EQ(rows->RecordCount(), 1000);
    EXPECT_EQ(rows->Value(999, 0).toInt(), 1000);
    rows.reset();
    for (const int fd : opened) {
        quint64 written = 0;
        EXPECT_EQ(::read(fd, &written, sizeof written), -1) << "descriptor " << fd << " got " << written;
        ::close(fd);
    }
}

// /proc/self/task/<id>/stat: the name between parentheses, then fields from the state on;
// the scheduling policy is field 41 of the whole line.
struct ThreadState {
    QString name;
    int policy = -1;
};

std::vector<ThreadState> threadsOfThisProcess()
{
    std::vector<ThreadState> threads;
    for (const QString& id : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/stat").arg(id));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = file.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' '); // fields[0] is field 3
        threads.push_back(
            {QString::fromUtf8(line.mid(open + 1, close - open - 1)), fields.size() > 38 ? fields[38].toInt() : -1});
    }
    return threads;
}

TEST_F(ReaderThread, TheThreadsAreNamedAndAFreeNeverTakesACoreFromAnotherThread)
{
    {
        // Every result of a read is freed on the disposer thread, which starts with the first.
        const RecordsetPtr dropped = m_db->ExecuteSearch(counter(1000));
        dropped->FetchAll();
    }
    const std::vector<ThreadState> threads = threadsOfThisProcess();
    const auto named = [&](const char* name) {
        return std::find_if(threads.begin(), threads.end(),
                            [&](const ThreadState& t) { return t.name == QLatin1String(name); });
    };
    ASSERT_NE(named("QivReader"), threads.end());
    EXPECT_EQ(named("QivReader")->policy, SCHED_OTHER);
    ASSERT_NE(named("QivDisposer"), threads.end());
    EXPECT_EQ(named("QivDisposer")->policy, SCHED_IDLE);
    // The trim holds the arenas' locks, the GUI thread's among them: it must not wait for an
    // idle core.
    ASSERT_NE(named("QivTrimmer"), threads.end());
    EXPECT_EQ(named("QivTrimmer")->policy, SCHED_OTHER);
}

// The process's resident anonymous memory (RssAnon), in KiB.
long anonymousKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLong();
    return -1;
}

// Under a sanitizer, memory comes from the sanitizer's own allocator, which keeps what is freed
// (ASan's quarantine) and knows nothing of malloc_trim.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QIV_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QIV_SANITIZER_ALLOCATOR 1
#endif
#endif

TEST_F(ReaderThread, ADroppedResultsMemoryGoesBackToTheSystem)
{
#ifdef QIV_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator does not give memory back as malloc_trim does";
#endif
    constexpr long kMiB = 1024;
    // Whatever the tests before left is freed and given back first.
    ado::WaitUntilMemoryGivenBack();
    const long before = anonymousKib();
    ASSERT_GT(before, 0);
    long held = 0;
    {
        const RecordsetPtr rows = m_db->ExecuteSearch(
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 1000000) "
                           "SELECT x AS N, printf('%030d', x) AS A, printf('B%029d', x) AS B FROM c"));
        rows->FetchAll();
        ASSERT_EQ(rows->RecordCount(), 1000000);
        held = anonymousKib() - before;
        ASSERT_GT(held, 50 * kMiB) << "the result should take some 75 MB";
    }
    // Dropped: freed on the disposer thread, then the arenas are trimmed once all is quiet.
    // Kept without the trim: 73 of 75 MB. With it, mostly a few MB; now and then (about one
    // run in thirty) some 30 MB of free blocks stay in the reader thread's arena.
    ado::WaitUntilMemoryGivenBack();
    EXPECT_LT(anonymousKib() - before, held / 2);
}

} // namespace
