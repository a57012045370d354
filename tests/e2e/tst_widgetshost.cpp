// The reference host of examples/widgetshost, driven once on each Qt driver: the records
// its own query joins from the pick's result table are the ticked ones.

#include "demofixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One run of the host: its exit code, its standard output split into lines, and its standard
// error. value() returns the text after the first line that starts with "name=". When no line
// matches it returns "<missing>", so an absent key can never equal an expected empty value.
struct HostRun {
    int exitCode = -1;
    QStringList out;
    QString err;
    QString value(const QString& name) const
    {
        // The first matching line wins; for the line "Shown=A,B", value("Shown") returns "A,B".
        for (const QString& line : out)
            if (line.startsWith(name + QLatin1Char('=')))
                return line.mid(name.size() + 1);
        return QStringLiteral("<missing>");
    }
};

// Runs the program whose path is in QIV_WIDGETSHOST with the given arguments and collects
// everything it printed.
HostRun widgetshost(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("QIV_WIDGETSHOST"), arguments);
    // Waits at most 120000 ms. EXPECT rather than ASSERT, so the output of a run that overran is
    // still read and shown.
    EXPECT_TRUE(process.waitForFinished(120000));
    HostRun run;
    // QProcess reports a meaningful exit code only for a normal exit, so a crash is recorded as
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // SkipEmptyParts drops the empty piece that follows the last newline.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The parameter is the Qt SQL driver name the host is run with.
class WidgetsHost : public ::testing::TestWithParam<const char*> {};

TEST_P(WidgetsHost, ShowsExactlyTheTickedRecords)
{
    const QTemporaryDir directory;
    const QString database = directory.filePath(QStringLiteral("demo.db"));
    // Each test works on its own copy of the demo database in a temporary directory, so changes
    // never reach the shared file.
    ASSERT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), database));
    QStringList arguments{database, QStringLiteral("--autopick"), QStringLiteral("5:3")};
    // Only the QODBC run adds "--odbc", and it goes in front of the database path.
    if (QString::fromLatin1(GetParam()) == QLatin1String("QODBC"))
        arguments.prepend(QStringLiteral("--odbc"));

    const HostRun run = widgetshost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList picked = run.value(QStringLiteral("Picked")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    EXPECT_EQ(picked.size(), 3) << run.value(QStringLiteral("Picked")).toStdString();
    // The two values are compared as whole strings, so the shown records must match the picked
    // ones in the same order.
    EXPECT_EQ(run.value(QStringLiteral("Shown")), run.value(QStringLiteral("Picked")));
    EXPECT_EQ(run.value(QStringLiteral("Status")), QStringLiteral("已选 3 条")) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, WidgetsHost, ::testing::Values("QSQLITE", "QODBC"));

TEST(WidgetsHostErrors, ShowsTheComponentsErrorsInItsStatusBar)
{
    // A database without the stock-count table: the search fails, the handler reports it.
    const QTemporaryDir directory;
    const QString database = directory.filePath(QStringLiteral("demo.db"));
    ASSERT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), database));
    // Drops the table from the copy only, through an sqlite: connection opened directly on that
    // file.
    ado::OpenConnection(QStringLiteral("sqlite:") + database)->Execute(QStringLiteral("DROP TABLE Ma_Stk_Chk"));

    const HostRun run = widgetshost({database, QStringLiteral("--autopick"), QStringLiteral("5:1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString status = run.value(QStringLiteral("Status"));
    EXPECT_TRUE(status.startsWith(QStringLiteral("错误: 查询单据过程中发生错误!"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QLatin1String("Ma_Stk_Chk"))) << status.toStdString();
    // Shown must be present and empty; a missing key would read "<missing>" and fail.
    EXPECT_EQ(run.value(QStringLiteral("Shown")), QString());
}

} // namespace
