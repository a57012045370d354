// The replay comparison: the same scripted picks of every kind, run by billselect on the
// SQLite demo and on the same demo in a PostgreSQL database, give the same grids, BillID,
// ResultSQL, ResultTable rows, error boxes and exit codes. Needs a server: QIV_PG_URL (set
// by scripts/with-postgres, which also writes the demo there with QIV_PG_DEMO_ROWS rows
// dated around QIV_PG_DEMO_TODAY).

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct Outcome {
    int exitCode = -1;
    QStringList lines; // stdout and the error lines, as compared
};

QString billselectPath() { return qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"); }

// A billselect run started offscreen; outcome() waits for it.
std::unique_ptr<QProcess> start(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->start(billselectPath(), arguments);
    return process;
}

// What a run shows the user and the host: the printed grids and results (the result table's
// generated name left out), the error boxes up to the engine's own text (caption, message
// and the step that failed), the lines that name a refused action, and the exit code.
Outcome outcome(QProcess& process)
{
    EXPECT_TRUE(process.waitForFinished(120000)) << process.arguments().join(QLatin1Char(' ')).toStdString();
    Outcome run;
    run.exitCode = process.exitCode();
    static const QRegularExpression tableName(QStringLiteral("##A0[0-9]+"));
    for (QString line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        run.lines << line.replace(tableName, QStringLiteral("##A0"));
    for (const QString& line :
         QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("ERRORBOX: "))) {
            // The driver's name, its error number and description differ by engine.
            const qsizetype source = line.indexOf(QStringLiteral("\\n\\n错误源:"));
            static const QRegularExpression step(QStringLiteral("\\\\n错误行号:[0-9]+"));
            run.lines << line.left(source) + step.match(line).captured(0);
        } else if (line.startsWith(QLatin1String("billselect: "))) {
            run.lines << line;
        }
    }
    return run;
}

Outcome billselect(const QStringList& arguments) { return outcome(*start(arguments)); }

// A grid of the material picker sorts by columns that leave rows tied: its rows are compared
// as a set (sorted), everything else in order.
QStringList comparable(const QStringList& lines, bool tiesOpen)
{
    if (!tiesOpen)
        return lines;
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

class ServerReplay : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        s_server = environment.value(QStringLiteral("QIV_PG_URL"));
        if (s_server.isEmpty())
            return;
        s_today = environment.value(QStringLiteral("QIV_PG_DEMO_TODAY"), QStringLiteral("2026-12-13"));
        const QString rows = environment.value(QStringLiteral("QIV_PG_DEMO_ROWS"), QStringLiteral("300"));
        s_folder = new QTemporaryDir;
        const QString file = s_folder->filePath(QStringLiteral("demo.db"));
        // The SQLite twin of the server's demo: the same generator, rows and day.
        QProcess::execute(billselectPath(), {QStringLiteral("--make-demo"), file, QStringLiteral("--rows"), rows,
                                             QStringLiteral("--today"), s_today});
        s_sqlite = QStringLiteral("sqlite:") + file;
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        if (s_server.isEmpty())
            GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
    }

    // The named controls the kind's dialog shows.
    static QStringList controls(int kind)
    {
        const Outcome run = billselect({QStringLiteral("--db"), s_sqlite, QStringLiteral("--today"), s_today,
                                        QString::number(kind), QStringLiteral("--do"), QStringLiteral("layout"),
                                        QStringLiteral("--do"), QStringLiteral("exit")});
        QStringList names;
        for (const QString& line : run.lines)
            if (line.startsWith(QLatin1String("LAYOUT ")))
                names << line.section(QLatin1Char(' '), 1, 1);
        return names;
    }

    // Runs one script on both engines and compares; the SQLite run's lines.
    static QStringList compare(int kind, const QStringList& options, const QStringList& steps)
    {
        QStringList arguments = options;
        arguments << QString::number(kind);
        for (const QString& step : steps)
            arguments << QStringLiteral("--do") << step;
        const QStringList common{QStringLiteral("--today"), s_today};
        // The two engines' runs go side by side.
        const auto liteRun = start(QStringList{QStringLiteral("--db"), s_sqlite} + common + arguments);
        const auto serverRun = start(QStringList{QStringLiteral("--db"), s_server} + common + arguments);
        const Outcome lite = outcome(*liteRun);
        const Outcome server = outcome(*serverRun);
        const std::string script = (options + steps).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(server.exitCode, lite.exitCode) << "kind " << kind << ": " << script;
        EXPECT_EQ(comparable(server.lines, kind == 14).join(QLatin1Char('\n')).toStdString(),
                  comparable(lite.lines, kind == 14).join(QLatin1Char('\n')).toStdString())
            << "kind " << kind << ": " << script;
        return lite.lines;
    }

    static inline QString s_server;
    static inline QString s_sqlite;
    static inline QString s_today;
    static inline QTemporaryDir* s_folder = nullptr;
};

// Every kind: the first-time user's select-all and OK (as the demo's end-to-end test
// scripts it), then three scripts that type, choose and tick in the controls the kind
// shows, print the grid, tick rows with the space bar and press OK.
TEST_F(ServerReplay, EveryKindPicksAsOnSqlite)
{
    for (int kind = 0; kind <= 42; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const QStringList names = controls(kind);
        const bool grid = names.contains(QStringLiteral("VSG"));
        QStringList selectAll;
        if (kind == 14)
            selectAll = {QStringLiteral("click cmdSelect(1)"), QStringLiteral("print vsgRes"),
                         QStringLiteral("print vsgDes")};
        else if (kind == 15 || kind == 16 || kind == 18 || kind == 20)
            selectAll = {QStringLiteral("click chkAll"), QStringLiteral("print VSG")};
        else if (names.contains(QStringLiteral("chkAll")))
            selectAll = {names.contains(QStringLiteral("dtpBegin_Date(0)"))
                             ? QStringLiteral("date dtpBegin_Date(0) none")
                             : QStringLiteral("wait 0"),
                         QStringLiteral("check chkAll on"), QStringLiteral("print VSG")};
        const QStringList all = compare(kind, {}, selectAll + QStringList{QStringLiteral("ok")});
        if (names.isEmpty())
            continue; // a kind without a dialog
        // The select-all picks something on each kind, so the comparison compares results.
        EXPECT_TRUE(all.filter(QStringLiteral("ResultRows=")).value(0).size() > int(qstrlen("ResultRows=")))
            << all.join(QLatin1Char('\n')).toStdString();

        for (int variant = 1; variant <= 3; ++variant) {
            QStringList steps;
            for (const QString& name : names) {
                const auto is = [&](const char* control) { return name == QLatin1String(control); };
                if (name.startsWith(QLatin1String("dtpBegin_Date(")))
                    steps << QStringLiteral("date %1 none").arg(name);
                else if ((variant == 1 && is("txtFilter(0)")) || (variant == 1 && is("txtMatNo")))
                    steps << QStringLiteral("set %1 1").arg(name);
                else if (variant == 2 && (name.startsWith(QLatin1String("txtFilter(")) || is("txtNo")))
                    steps << QStringLiteral("set %1 k").arg(name); // lower case: found as upper case
                else if (variant == 3 && is("txtFilter(1)"))
                    steps << QStringLiteral("set %1 0").arg(name);
                else if (variant == 3 && is("txtType"))
                    steps << QStringLiteral("set %1 拉").arg(name);
                else if ((variant == 1 && is("cmbFilter(0)")) || (variant == 3 && is("cmbFilter(1)")))
                    steps << QStringLiteral("choose %1 1").arg(name);
                else if ((variant == 2 && (is("chkPosted(1)") || is("chkFinished(0)")))
                         || (variant == 3 && is("chkPosted(0)")))
                    steps << QStringLiteral("check %1 on").arg(name);
            }
            if (kind == 14)
                steps << QStringLiteral("print vsgRes") << QStringLiteral("dblclick vsgRes 1")
                      << QStringLiteral("click cmdSelect(1)") << QStringLiteral("print vsgDes");
            else if (grid)
                steps << QStringLiteral("print VSG") << QStringLiteral("select VSG 1-2")
                      << QStringLiteral("key VSG Space") << QStringLiteral("select VSG 3");
            compare(kind, {}, steps << QStringLiteral("ok"));
        }
    }
}

// Keys longer than the result table's key column: the same error box on both engines, and
// no result table.
TEST_F(ServerReplay, TooLongKeysGiveTheSameErrorBox)
{
    for (int kind : {0, 5}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const QStringList lines = compare(
            kind, {QStringLiteral("--key-len"), QStringLiteral("5")},
            {QStringLiteral("date dtpBegin_Date(0) none"), QStringLiteral("check chkAll on"), QStringLiteral("ok")});
        EXPECT_FALSE(lines.filter(QStringLiteral("ERRORBOX: ")).isEmpty())
            << lines.join(QLatin1Char('\n')).toStdString();
    }
}

// PinyinSearch: a picker's main box (the material picker's number box) finds names by pinyin with the same rows on both engines
// (on SQLite the pass runs inside the engine, through ODBC on the reader thread), and picks
// them the same.
TEST_F(ServerReplay, PinyinSearchFindsTheSameRowsAsOnSqlite)
{
    const std::pair<int, const char*> cases[] = {{15, "gz"},   {15, "gzqjd"}, {15, "GuangZhou"}, {16, "kqspkfy"},
                                                 {18, "cjfz"}, {18, "gys"},   {20, "mlck"},      {20, "gz"}};
    for (const auto& [kind, typed] : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " " << typed);
        const QStringList lines =
            compare(kind, {QStringLiteral("--pinyin")},
                    {QStringLiteral("set txtFilter(0) ") + QLatin1String(typed), QStringLiteral("print VSG"),
                     QStringLiteral("click chkAll"), QStringLiteral("ok")});
        // The header and at least one row found by pinyin or key.
        EXPECT_GE(lines.filter(QStringLiteral("\t")).size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    }
    // The material picker's number box, its finds moved into the chosen list and returned.
    for (const char* typed : {"zq", "CangQing", "hs"}) {
        SCOPED_TRACE(testing::Message() << "kind 14 " << typed);
        const QStringList lines =
            compare(14, {QStringLiteral("--pinyin")},
                    {QStringLiteral("set txtMatNo ") + QLatin1String(typed), QStringLiteral("print vsgRes"),
                     QStringLiteral("click cmdSelect(1)"), QStringLiteral("print vsgDes"), QStringLiteral("ok")});
        EXPECT_GT(lines.filter(QStringLiteral("ResultRows=")).value(0).size(), int(qstrlen("ResultRows=")))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
