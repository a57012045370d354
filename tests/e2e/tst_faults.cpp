// The database going wrong under a running billselect: each fault ends in clear messages, no
// crash, nothing lost, and a dialog that gives correct results once the fault is gone.

#include "demofixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

// A billselect run on a kind (0: production material returns) whose output the test reads as it comes.
class Session {
public:
    Session(const QString& url, const QStringList& actions, const QDir& signalDir, const QString& kind = QStringLiteral("0"))
        : m_signals(signalDir)
    {
        QStringList arguments{QStringLiteral("--db"), url, QStringLiteral("--today"), QStringLiteral("2026-12-13"),
                              QStringLiteral("--trace-sql"), kind};
        for (const QString& action : actions)
            arguments << QStringLiteral("--do") << action;
        m_process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"), arguments);
    }
    ~Session()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until stdout or stderr holds `count` lines containing `text` (false after a minute).
    bool waitFor(const QString& text, int count = 1, bool onStdout = false)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            read();
            if ((onStdout ? m_out : m_err).filter(text).size() >= count)
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return false;
    }

    // Waits until the file exists (false after a minute or when billselect ended).
    bool waitForFile(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
            if (QFile::exists(path))
                return true;
            m_process.waitForReadyRead(50);
            read();
        }
        return QFile::exists(path);
    }

    void signal(const QString& name)
    {
        QFile file(m_signals.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString signalPath(const QString& name) const { return m_signals.filePath(name); }

    void finish(int exitCode)
    {
        EXPECT_TRUE(m_process.waitForFinished(60000));
        read();
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << "crashed";
        EXPECT_EQ(m_process.exitCode(), exitCode) << m_err.join(QLatin1Char('\n')).toStdString();
    }

    QStringList errorBoxes() const { return m_err.filter(QStringLiteral("ERRORBOX: ")); }
    QString value(const QString& name) const
    {
        for (const QString& line : m_out)
            if (line.startsWith(name + QLatin1Char('=')))
                return line.mid(name.size() + 1);
        return QStringLiteral("<missing>");
    }
    // The keys (second column) of the printed grid, after its header line.
    QStringList printedKeys() const
    {
        QStringList keys;
        for (const QString& line : m_out)
            if (line.contains(QLatin1Char('\t')))
                keys << line.split(QLatin1Char('\t')).value(1);
        return keys.mid(1);
    }
    const QStringList& err() const { return m_err; }

private:
    void read()
    {
        m_outText += QString::fromUtf8(m_process.readAllStandardOutput());
        m_errText += QString::fromUtf8(m_process.readAllStandardError());
        m_out = m_outText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        m_err = m_errText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess m_process;
    QDir m_signals;
    QString m_outText, m_errText;
    QStringList m_out, m_err;
};

// How the test drives a kind: the trace line of its search, a filter text box, and what the
// dialog shows and returns after the fault is gone (the same actions on an intact copy of the
// database give the baseline).
struct KindRun {
    const char* kind;
    const char* filter;
    QStringList finalActions;
};

const KindRun kBills{"0", "txtFilter(0)",
                     {QStringLiteral("set txtFilter(0) TL2026"), QStringLiteral("print VSG"),
                      QStringLiteral("check chkAll on"), QStringLiteral("ok")}};
const KindRun kStores{"20", "txtFilter(0)",
                      {QStringLiteral("set txtFilter(0) CK"), QStringLiteral("print VSG"), QStringLiteral("click chkAll"),
                       QStringLiteral("ok")}};
const KindRun kMaterials{"14", "txtMatNo",
                         {QStringLiteral("set txtMatNo 0"), QStringLiteral("print vsgRes"),
                          QStringLiteral("click cmdSelect(1)"), QStringLiteral("ok")}};
const KindRun kProcessCounts{"42", "txtNo",
                             {QStringLiteral("date dtpBegin_Date(0) none"), QStringLiteral("set txtNo JS"),
                              QStringLiteral("print VSG"), QStringLiteral("check chkAll on"), QStringLiteral("ok")}};

const QString kFirstSearch = QStringLiteral("SQL: SELECT IsSelected");
const QStringList& kFinalActions = kBills.finalActions;

struct Baseline {
    QStringList keys;
    QString billId;
    QString resultRows;
};

const Baseline& baseline(const KindRun& kind = kBills)
{
    static std::map<std::string, Baseline> results;
    const auto known = results.find(kind.kind);
    if (known != results.end())
        return known->second;
    QTemporaryDir dir;
    Session run(QStringLiteral("sqlite:") + testsupport::DemoDatabasePath(), kind.finalActions, QDir(dir.path()),
                QLatin1String(kind.kind));
    run.finish(0);
    EXPECT_TRUE(run.errorBoxes().isEmpty());
    return results[kind.kind] = Baseline{run.printedKeys(), run.value(QStringLiteral("BillID")),
                                         run.value(QStringLiteral("ResultRows"))};
}

struct Fault {
    const char* name;
    // Changes the copy of the demo database before the run ("" url suffix: none).
    std::function<void(const QString& path)> before;
    const char* urlSuffix;
    QStringList actions;
    // What the test does while billselect runs.
    std::function<void(Session&, const QString& path)> during;
    int errorBoxes;      // expected number of error boxes
    const char* message; // in every error box, or (when the opening fails) in billselect's stderr
    bool resultsAfter;   // the last search's rows and the results are those of the database
    int exitCode = 0;    // 1: the database cannot be opened and no dialog opens; 3: error boxes were shown
    const KindRun* kind = &kBills;
};

void dropTable(const QString& path)
{
    ado::OpenConnection(QStringLiteral("sqlite:") + path)->Execute(QStringLiteral("DROP TABLE m_Back"));
}

void renameColumn(const QString& path)
{
    ado::OpenConnection(QStringLiteral("sqlite:") + path)
        ->Execute(QStringLiteral("ALTER TABLE m_Back RENAME COLUMN HandNo TO Hand_No"));
}

// The test holds a lock no reader passes from the first search on until `release` says so.
std::function<void(Session&, const QString&)> holdLock(std::function<void(Session&)> release)
{
    return [release](Session& run, const QString& path) {
        ASSERT_TRUE(run.waitFor(kFirstSearch));
        ado::ConnectionPtr holder = ado::OpenConnection(QStringLiteral("sqlite:") + path);
        holder->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        holder->Execute(QStringLiteral("UPDATE m_Back SET Remark=Remark"));
        run.signal(QStringLiteral("locked"));
        release(run);
        holder->Execute(QStringLiteral("COMMIT"));
        run.signal(QStringLiteral("released"));
    };
}


// Truncated to 0 bytes under the open dialog (a careless copy, a full disk): the next search
// shows the dialog's error box instead of killing the process, and once the file is put back
// in place the dialog searches and returns its results as before.
Fault truncatedMidRun(const char* name, const KindRun& kind)
{
    const QString filter = QLatin1String(kind.filter);
    return {name, nullptr, "",
            // The picture says the dialog is open and idle: no statement reads the file.
            QStringList{QStringLiteral("shot %1/open.png"), QStringLiteral("await %1/truncated"),
                        QStringLiteral("set ") + filter + QStringLiteral(" 2"), QStringLiteral("await %1/restored")}
                + kind.finalActions,
            [](Session& run, const QString& path) {
                ASSERT_TRUE(run.waitForFile(run.signalPath(QStringLiteral("open.png"))));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                const QByteArray intact = file.readAll();
                file.close();
                ASSERT_TRUE(QFile::resize(path, 0));
                run.signal(QStringLiteral("truncated"));
                EXPECT_TRUE(run.waitFor(QStringLiteral("ERRORBOX: ")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // the same file, written over
                file.write(intact);
                file.close();
                run.signal(QStringLiteral("restored"));
            },
            1, "no such table", true, 3, &kind};
}

const Fault kFaults[] = {
    {"missingFile", [](const QString& path) { QFile::remove(path); }, "",
     {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")}, nullptr, 0, "does not exist", false, 1},
    {"notADatabase",
     [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(QByteArray(8192, 'x'));
     },
     "", {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")}, nullptr, 0, "not a database", false, 1},
    {"tableMissing", dropTable, "", {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")}, nullptr, 3,
     "no such table", false, 3},
    {"columnMissing", renameColumn, "", {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")}, nullptr, 3,
     "no such column", false, 3},
    // Typing while another program writes for a second: every search waits, none fails.
    {"lockForASecondWhileTyping", nullptr, "",
     QStringList{QStringLiteral("await %1/locked")} + kFinalActions,
     holdLock([](Session&) { QThread::msleep(1000); }), 0, "", true},
    // A lock held past the wait: one error box per search, then the dialog works as before.
    {"lockLongerThanTheWait", nullptr, "?busy_timeout=300",
     QStringList{QStringLiteral("await %1/locked"), QStringLiteral("set txtFilter(0) TL"),
                 QStringLiteral("await %1/released")}
         + kFinalActions,
     holdLock([](Session& run) { EXPECT_TRUE(run.waitFor(QStringLiteral("ERRORBOX: "), 2)); }), 2, "locked",
     true, 3},
    // Replaced by a rename (as a copy tool or a restore does): the open file reads on.
    {"fileReplacedMidRun", nullptr, "",
     QStringList{QStringLiteral("await %1/replaced")} + kFinalActions,
     [](Session& run, const QString& path) {
         ASSERT_TRUE(run.waitFor(kFirstSearch));
         const QString other = path + QStringLiteral(".new");
         ASSERT_TRUE(QFile::copy(path, other));
         ado::OpenConnection(QStringLiteral("sqlite:") + other)->Execute(QStringLiteral("DELETE FROM m_Back"));
         std::filesystem::rename(other.toStdString(), path.toStdString());
         run.signal(QStringLiteral("replaced"));
     },
     0, "", true},
    // Overwritten in place with something else: clear messages, no crash.
    // The picture says the dialog is open and idle: no statement reads the file.
    {"fileOverwrittenMidRun", nullptr, "",
     {QStringLiteral("shot %1/open.png"), QStringLiteral("await %1/replaced"), QStringLiteral("set txtFilter(0) TL"),
      QStringLiteral("exit")},
     [](Session& run, const QString& path) {
         ASSERT_TRUE(run.waitForFile(run.signalPath(QStringLiteral("open.png"))));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.write(QByteArray(int(file.size()), 'x'));
         file.close();
         run.signal(QStringLiteral("replaced"));
     },
     2, "not a database", false, 3},
    truncatedMidRun("fileTruncatedToZeroMidRunBill", kBills),
    truncatedMidRun("fileTruncatedToZeroMidRunPicker", kStores),
    truncatedMidRun("fileTruncatedToZeroMidRunMaterial", kMaterials),
    truncatedMidRun("fileTruncatedToZeroMidRunProcessCount", kProcessCounts),
};

class Faults : public ::testing::TestWithParam<Fault> {};

TEST_P(Faults, EndInClearMessagesAndCorrectResults)
{
    const Fault& fault = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    ASSERT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (fault.before)
        fault.before(path);

    QStringList actions;
    for (const QString& action : fault.actions)
        actions << (action.contains(QLatin1String("%1")) ? action.arg(dir.path()) : action);
    Session run(QStringLiteral("sqlite:") + path + QLatin1String(fault.urlSuffix), actions, QDir(dir.path()),
                QLatin1String(fault.kind->kind));
    if (fault.during)
        fault.during(run, path);
    run.finish(fault.exitCode);

    const QStringList boxes = run.errorBoxes();
    EXPECT_EQ(boxes.size(), fault.errorBoxes) << boxes.join(QLatin1Char('\n')).toStdString();
    const QStringList opening = run.err().filter(QStringLiteral("cannot open the database"));
    if (!opening.isEmpty()) {
        EXPECT_EQ(fault.exitCode, 1);
        EXPECT_EQ(opening.size(), 1);
        EXPECT_TRUE(opening[0].contains(QLatin1String(fault.message))) << opening[0].toStdString();
    } else {
        for (const QString& box : boxes)
            EXPECT_TRUE(box.contains(QLatin1String(fault.message))) << box.toStdString();
    }
    if (fault.resultsAfter) {
        const Baseline& intact = baseline(*fault.kind);
        ASSERT_GT(intact.keys.size(), 10);
        EXPECT_EQ(run.printedKeys(), intact.keys);
        EXPECT_EQ(run.value(QStringLiteral("BillID")), intact.billId);
        EXPECT_EQ(run.value(QStringLiteral("ResultRows")), intact.resultRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, Faults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Statement texts a host passes (--exec, --init-sql) that once crashed, hung or ran a second
// statement: each ends at once in a clear message, and the database keeps its data.
TEST(HostileHostSql, EndsInAMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        QStringList arguments;
        const char* says;
    };
    const QString deep = QStringLiteral("SELECT ") + QString(4400, QLatin1Char('(')) + QStringLiteral("1")
        + QString(4400, QLatin1Char(')'));
    QString casts = QStringLiteral("A.m_Back_No");
    for (int i = 0; i < 22; ++i)
        casts = QStringLiteral("CAST(") + casts + (i % 2 ? QStringLiteral(" AS Bit)") : QStringLiteral(" AS Char(9))"));
    const Case cases[] = {
        {"deepParentheses", {QStringLiteral("--exec"), deep}, "nests parentheses more than 100 deep"},
        {"secondStatement",
         {QStringLiteral("--init-sql"), QStringLiteral("1=1); DROP TABLE m_Back; --"), QStringLiteral("0"),
          QStringLiteral("--do"), QStringLiteral("exit")},
         "more than one statement"},
        {"nestedCasts",
         {QStringLiteral("--init-sql"), casts + QStringLiteral("=1"), QStringLiteral("0"), QStringLiteral("--do"),
          QStringLiteral("exit")},
         ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("suite.db"));
        ASSERT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM m_Back");
        const QStringList before = testsupport::QueryLines(*ado::OpenConnection(QStringLiteral("sqlite:") + path), count);
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"),
                      QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:") + path, QStringLiteral("--today"),
                                  QStringLiteral("2026-12-13")}
                          + c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << c.name << ": " << said.left(2000).toStdString();
        EXPECT_LT(clock.elapsed(), 10000) << c.name;
        EXPECT_EQ(testsupport::QueryLines(*ado::OpenConnection(QStringLiteral("sqlite:") + path), count), before) << c.name;
    }
}

} // namespace
