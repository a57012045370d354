// A search's statement runs on its connection's reader thread: its rows come back in slices,
// whole; a cancel stops even a statement that would never end; every other statement waits
// for the read; a failure part way is kept; a recordset may outlive its connection; the reader
// waits after the first screenful until it is shown; and the threads behind it are named, the
// one that frees dropped results running only when idle.

#include "ado/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <sched.h>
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
}

} // namespace
