// SQLite connections wait for another connection's lock before they fail.

#include "ado/connection.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

using ado::ConnectionPtr;
using ado::DbError;
using ado::OpenConnection;

namespace {

class Locks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("locked.db"));
        ConnectionPtr setup = OpenConnection(m_url, ado::OpenMode::CreateIfMissing);
        setup->Execute(QStringLiteral("CREATE TABLE t(a INT)"));
        setup->Execute(QStringLiteral("INSERT INTO t VALUES(1)"));
        m_holder = OpenConnection(m_url);
    }

    // Takes a lock no reader passes and gives it up after `ms` on another thread.
    std::thread holdLockFor(int ms)
    {
        m_holder->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        m_holder->Execute(QStringLiteral("INSERT INTO t VALUES(2)"));
        return std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            m_holder->Execute(QStringLiteral("COMMIT"));
        });
    }

    // A read that fails on the lock, with the engine's message.
    static void expectLockedOut(ado::Connection& reader)
    {
        try {
            reader.Execute(QStringLiteral("SELECT COUNT(*) FROM t"));
            ADD_FAILURE() << "read through a lock";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.description.contains(QStringLiteral("locked"))) << error.what();
        }
    }

    QTemporaryDir m_dir;
    QString m_url;
    ConnectionPtr m_holder;
};

TEST_F(Locks, AQueryWaitsOutAShortLock)
{
    ConnectionPtr reader = OpenConnection(m_url);
    QElapsedTimer clock;
    clock.start();
    std::thread release = holdLockFor(300);
    const ado::RecordsetPtr rows = reader->Execute(QStringLiteral("SELECT COUNT(*) FROM t"));
    release.join();
    EXPECT_EQ(rows->Text(0, 0), QStringLiteral("2")); // it read after the writer committed
    EXPECT_GE(clock.elapsed(), 300);
}

TEST_F(Locks, OpeningALockedFileWaitsToo)
{
    std::thread release = holdLockFor(300);
    ConnectionPtr reader;
    EXPECT_NO_THROW(reader = OpenConnection(m_url));
    release.join();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Execute(QStringLiteral("SELECT COUNT(*) FROM t"))->Text(0, 0), QStringLiteral("2"));
}

TEST_F(Locks, ALockLongerThanTheTimeoutFailsAfterIt)
{
    ConnectionPtr reader = OpenConnection(m_url + QStringLiteral("?busy_timeout=100"));
    std::thread release = holdLockFor(3000);
    QElapsedTimer clock;
    clock.start();
    expectLockedOut(*reader);
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 1000); // it gave up long before the lock went
    release.join();
    EXPECT_EQ(reader->Execute(QStringLiteral("SELECT COUNT(*) FROM t"))->Text(0, 0), QStringLiteral("2"));
}

// An ODBC statement has the same time limit: busy_timeout (milliseconds) among the connection
// string's attributes, which the connection takes out before the driver sees it, or 5 s. After
// it the statement fails with the driver's message and the connection goes on working.
TEST_F(Locks, OdbcStatementsFailAfterTheTimeLimit)
{
    struct Case {
        const char* attribute;
        int holdMs;
        qint64 atLeast;
        qint64 below;
    };
    const QString odbc = QStringLiteral("odbc:Driver=SQLite3;Database=") + m_dir.filePath(QStringLiteral("locked.db"));
    int rows = 1;
    for (const Case& c : {Case{";busy_timeout=300", 3000, 250, 2000}, Case{"", 7500, 4500, 7000}}) {
        ConnectionPtr reader = OpenConnection(odbc + QLatin1String(c.attribute));
        std::thread release = holdLockFor(c.holdMs);
        ++rows;
        QElapsedTimer clock;
        clock.start();
        expectLockedOut(*reader);
        EXPECT_GE(clock.elapsed(), c.atLeast) << c.attribute;
        EXPECT_LT(clock.elapsed(), c.below) << c.attribute; // it gave up before the lock went
        release.join();
        EXPECT_EQ(reader->Execute(QStringLiteral("SELECT COUNT(*) FROM t"))->Text(0, 0), QString::number(rows));
    }
}

TEST_F(Locks, TheTimeoutMustBeAWholeNumber)
{
    const QString odbc = QStringLiteral("odbc:Driver=SQLite3;Database=") + m_dir.filePath(QStringLiteral("locked.db"));
    // The same setting, written into an ODBC connection string and into an SQLite URL.
    const std::pair<QString, const char*> badSettings[] = {
        {odbc, ";busy_timeout=soon"},  {odbc, ";busy_timeout=-1"},  {odbc, ";busy_timeout={}"},
        {m_url, "?busy_timeout=soon"}, {m_url, "?busy_timeout=-1"}, {m_url, "?busy_timeout"},
    };
    for (const auto& [base, bad] : badSettings) {
        try {
            OpenConnection(base + QLatin1String(bad));
            ADD_FAILURE() << bad;
        } catch (const DbError& error) {
            EXPECT_TRUE(error.description.contains(QStringLiteral("busy_timeout"))) << error.what();
        }
    }
    EXPECT_NO_THROW(OpenConnection(odbc + QStringLiteral(";BUSY_TIMEOUT = 0 ;")));
    EXPECT_NO_THROW(OpenConnection(m_url + QStringLiteral("?busy_timeout=0")));
}

} // namespace
