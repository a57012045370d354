// Several users on one server: eight billselect processes pick at the same time on the
// PostgreSQL demo while another session updates and inserts bills. Needs a server:
// QIV_PG_URL (scripts/with-postgres sets it and writes the demo there).

#include "ado/connection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QString serverUrl() { return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_URL")); }

QString value(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines)
        if (line.startsWith(name + QLatin1Char('=')))
            return line.mid(name.size() + 1);
    return QStringLiteral("<missing>");
}

// Column 1 (the key) of the printed grid rows, after its header line.
QStringList printedKeys(const QStringList& lines)
{
    QStringList keys;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1Char('\t')))
            break;
        keys << lines[i].split(QLatin1Char('\t')).value(1);
    }
    return keys;
}

TEST(ServerUsers, EightUsersPickAtOnceWhileBillsChange)
{
    const QString url = serverUrl();
    if (url.isEmpty())
        GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
    const QString today = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_DEMO_TODAY"),
                                                                         QStringLiteral("2026-12-13"));

    // Each user types another text (one in lower case), ticks every row and presses OK.
    const char* const texts[] = {"TL202612",  "TL202611",  "TL202610", "TL202609",
                                 "tl2026120", "TL2026121", "TL20261",  "O'K"};
    std::vector<std::unique_ptr<QProcess>> users;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* text : texts) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"),
                       {QStringLiteral("--db"), url, QStringLiteral("--today"), today, QStringLiteral("0"),
                        QStringLiteral("--do"), QStringLiteral("date dtpBegin_Date(0) none"), QStringLiteral("--do"),
                        QStringLiteral("type txtFilter(0) ") + QString::fromUtf8(text), QStringLiteral("--do"),
                        QStringLiteral("check chkAll on"), QStringLiteral("--do"), QStringLiteral("print VSG"),
                        QStringLiteral("--do"), QStringLiteral("ok")});
        users.push_back(std::move(process));
    }

    // Meanwhile another session changes and adds bills, each statement in its own transaction.
    const ado::ConnectionPtr other = ado::OpenConnection(url);
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    const auto running = [&] {
        for (const auto& user : users)
            if (user->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running() && clock.elapsed() < 120000) {
        other->Execute(QStringLiteral("UPDATE m_Back SET Remark=Remark WHERE m_Back_No LIKE 'TL20261%'"));
        other->Execute(
            QStringLiteral(
                "INSERT INTO m_Back(m_Back_No,CreateDate,Store_ID,Posted) VALUES('ZZUSERS%1','%2','CK01','0')")
                .arg(round++)
                .arg(today));
        for (const auto& user : users)
            user->waitForFinished(50);
    }
    other->Execute(QStringLiteral("DELETE FROM m_Back WHERE m_Back_No LIKE 'ZZUSERS%'"));
    EXPECT_GT(round, 0);

    for (size_t i = 0; i < users.size(); ++i) {
        QProcess& user = *users[i];
        SCOPED_TRACE(testing::Message() << "user typing " << texts[i]);
        if (user.state() != QProcess::NotRunning)
            user.waitForFinished(120000);
        ASSERT_EQ(user.state(), QProcess::NotRunning) << "no end: a deadlock or a lock wait";
        const QStringList out =
            QString::fromUtf8(user.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString err = QString::fromUtf8(user.readAllStandardError());
        EXPECT_EQ(user.exitCode(), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1String("ERRORBOX"))) << err.toStdString();
        // Exactly its own keys: every row it showed and ticked, nothing else.
        const QStringList keys = printedKeys(out);
        ASSERT_FALSE(keys.isEmpty());
        const QStringList rows = value(out, QStringLiteral("ResultRows")).split(QLatin1Char(','));
        EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), QSet<QString>(keys.begin(), keys.end()));
        EXPECT_EQ(rows.size(), keys.size());
        for (const QString& key : keys)
            EXPECT_TRUE(key.contains(QString::fromUtf8(texts[i]), Qt::CaseInsensitive)) << key.toStdString();
        // A result table of its own. Two users may draw the same name (the same second, the same
        // number in 0..1000): each name is a temp table of the user's own session, which the next
        // test shows apart.
        const QString table = value(out, QStringLiteral("ResultTable"));
        EXPECT_TRUE(table.startsWith(QLatin1String("##A0"))) << table.toStdString();
    }
}

// A session's temp tables are its own: another session's existence check does not see them.
TEST(ServerUsers, NoSessionSeesAnothersTempTables)
{
    const QString url = serverUrl();
    if (url.isEmpty())
        GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
    const ado::ConnectionPtr first = ado::OpenConnection(url);
    const ado::ConnectionPtr second = ado::OpenConnection(url);
    first->Execute(QStringLiteral("CREATE TABLE ##A0Users([m_Back_No] Varchar(30))"));
    const QString check = QStringLiteral("Select * From tempdb..sysObjects Where [Name]='##A0Users'");
    EXPECT_EQ(first->Execute(check)->RowCount(), 1);
    EXPECT_EQ(second->Execute(check)->RowCount(), 0);
    second->Execute(QStringLiteral("CREATE TABLE ##A0Users([m_Back_No] Varchar(30))")); // the same name, its own
    second->Execute(QStringLiteral("INSERT INTO ##A0Users([m_Back_No]) VALUES('X')"));
    EXPECT_EQ(first->Execute(QStringLiteral("SELECT * FROM ##A0Users"))->RowCount(), 0);
}

} // namespace
