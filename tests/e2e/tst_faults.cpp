// The database going wrong under a running billselect: each fault ends in clear messages, no
// crash, nothing lost, and a dialog that gives correct results once the fault is gone.

#include "demodatabase.h"
#include "demofixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace {

// A billselect run on a kind (0: production material returns) whose output the test reads as it comes.
class Session {
public:
    Session(const QString& url, const QStringList& actions, const QDir& signalDir,
            const QString& kind = QStringLiteral("0"), const QStringList& options = {})
        : m_signals(signalDir)
    {
        QStringList arguments = QStringList{QStringLiteral("--db"), url, QStringLiteral("--today"),
                                            QStringLiteral("2026-12-13"), QStringLiteral("--trace-sql")}
                                + options + QStringList{kind};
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
    // How many lines of stderr so far hold `text`.
    int count(const QString& text)
    {
        read();
        return int(m_err.filter(text).size());
    }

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

const KindRun kBills{"0",
                     "txtFilter(0)",
                     {QStringLiteral("set txtFilter(0) TL2026"), QStringLiteral("print VSG"),
                      QStringLiteral("check chkAll on"), QStringLiteral("ok")}};
const KindRun kStores{"20",
                      "txtFilter(0)",
                      {QStringLiteral("set txtFilter(0) CK"), QStringLiteral("print VSG"),
                       QStringLiteral("click chkAll"), QStringLiteral("ok")}};
const KindRun kMaterials{"14",
                         "txtMatNo",
                         {QStringLiteral("set txtMatNo 0"), QStringLiteral("print vsgRes"),
                          QStringLiteral("click cmdSelect(1)"), QStringLiteral("ok")}};
const KindRun kProcessCounts{"42",
                             "txtNo",
                             {QStringLiteral("date dtpBegin_Date(0) none"), QStringLiteral("set txtNo JS"),
                              QStringLiteral("print VSG"), QStringLiteral("check chkAll on"), QStringLiteral("ok")}};

const QString kFirstSearch = QStringLiteral("SQL: SELECT IsSelected");
const QStringList& kFinalActions = kBills.finalActions;

struct Baseline {
    QStringList keys;
    QString billId;
    QString resultRows;
};

const Baseline& baseline(const KindRun& kind = kBills, const QString& database = testsupport::DemoDatabasePath())
{
    static std::map<std::string, Baseline> results;
    const std::string key = std::string(kind.kind) + ":" + database.toStdString();
    const auto known = results.find(key);
    if (known != results.end())
        return known->second;
    QTemporaryDir dir;
    Session run(QStringLiteral("sqlite:") + database, kind.finalActions, QDir(dir.path()), QLatin1String(kind.kind));
    run.finish(0);
    EXPECT_TRUE(run.errorBoxes().isEmpty());
    return results[key] = Baseline{run.printedKeys(), run.value(QStringLiteral("BillID")),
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
    bool odbc = false; // through the SQLite ODBC driver ("odbc:Driver=SQLite3;Database=" + path + urlSuffix)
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
    {"missingFile",
     [](const QString& path) { QFile::remove(path); },
     "",
     {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")},
     nullptr,
     0,
     "does not exist",
     false,
     1},
    {"notADatabase",
     [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(QByteArray(8192, 'x'));
     },
     "",
     {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")},
     nullptr,
     0,
     "not a database",
     false,
     1},
    {"tableMissing",
     dropTable,
     "",
     {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")},
     nullptr,
     1, // the same failure on each search: its box once
     "no such table",
     false,
     3},
    {"columnMissing",
     renameColumn,
     "",
     {QStringLiteral("set txtFilter(0) TL"), QStringLiteral("exit")},
     nullptr,
     1, // the same failure on each search: its box once
     "no such column",
     false,
     3},
    // Typing while another program writes for a second: every search waits, none fails.
    {"lockForASecondWhileTyping", nullptr, "", QStringList{QStringLiteral("await %1/locked")} + kFinalActions,
     holdLock([](Session&) { QThread::msleep(1000); }), 0, "", true},
    // A lock held past the wait: the box once (both searches fail the same way; the second
    // shows none), then the dialog works as before.
    {"lockLongerThanTheWait", nullptr, "?busy_timeout=300",
     QStringList{QStringLiteral("await %1/locked"), QStringLiteral("set txtFilter(0) TL"),
                 QStringLiteral("await %1/released")}
         + kFinalActions,
     holdLock([](Session& run) {
         EXPECT_TRUE(run.waitFor(QStringLiteral("ERRORBOX: "), 1));
         QThread::msleep(1500); // the second search fails meanwhile
     }),
     1, "locked", true, 3},
    // The same through ODBC: its statements have the same time limit.
    {"lockLongerThanTheWaitOdbc", nullptr, ";busy_timeout=300",
     QStringList{QStringLiteral("await %1/locked"), QStringLiteral("set txtFilter(0) TL"),
                 QStringLiteral("await %1/released")}
         + kFinalActions,
     holdLock([](Session& run) {
         EXPECT_TRUE(run.waitFor(QStringLiteral("ERRORBOX: "), 1));
         QThread::msleep(1500);
     }),
     1, "locked", true, 3, &kBills, true},
    // Replaced by a rename (as a copy tool or a restore does): the open file reads on.
    {"fileReplacedMidRun", nullptr, "", QStringList{QStringLiteral("await %1/replaced")} + kFinalActions,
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
    {"fileOverwrittenMidRun",
     nullptr,
     "",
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
     1, // the same failure at each of the two keys: its box once
     "not a database",
     false,
     3},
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
    const QString url = (fault.odbc ? QStringLiteral("odbc:Driver=SQLite3;Database=") : QStringLiteral("sqlite:"))
                        + path + QLatin1String(fault.urlSuffix);
    Session run(url, actions, QDir(dir.path()), QLatin1String(fault.kind->kind));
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

// A demo database whose production material returns and process-count sheets are many, so
// that a search of the whole table reads for a while (written once per test process).
QString largeDatabasePath()
{
    static QTemporaryDir directory;
    static const QString path = [] {
        const QString file = directory.filePath(QStringLiteral("large.db"));
        demo::DemoOptions options;
        options.rows = 10000;
        options.today = testsupport::kDemoToday;
        options.largeTables = {QStringLiteral("m_Back"), QStringLiteral("PDCounts")};
        demo::MakeDemoDatabase(file, options);
        return file;
    }();
    return path;
}

void execute(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

// Faults while a search reads: once the search of the whole table has begun (the dialog has
// traced its statement and reads its rows a slice at a time), the database, or in WAL mode
// its "-shm" or "-wal" file, is cut short or written over; or, in WAL mode, the "-shm" file
// is cut short while the dialog is idle, before that search. The read fails with the dialog's
// box, never the process; once the file is put back the dialog gives its results as before.
// (Whether the failed read's rows leave the grid is the search runner's business, not
// asserted here.)
struct MidReadFault {
    const char* name;
    const KindRun* kind;
    const char* suffix;  // the file hit: "" the database, "-shm" or "-wal" (WAL mode)
    qint64 keep;         // bytes left (-1: written over with other bytes instead)
    const char* message; // in the box (alternatives separated by "|")
    bool idle = false;   // hit before the search rather than while it reads
};

const MidReadFault kMidReadFaults[] = {
    {"billTruncated", &kBills, "", 0, "malformed|no such table|disk I/O error"},
    {"billOverwritten", &kBills, "", -1, "malformed|not a database"},
    {"processCountTruncated", &kProcessCounts, "", 0, "malformed|no such table|disk I/O error"},
    {"processCountOverwritten", &kProcessCounts, "", -1, "malformed|not a database"},
    {"walDatabaseTruncated", &kBills, "", 0, "malformed|no such table|disk I/O error"},
    {"walWalTruncated", &kBills, "-wal", 0, "malformed|disk I/O error"},
    {"walShmTruncated", &kBills, "-shm", 0, "shared-memory file"},
    {"walShmTruncatedWhileIdle", &kProcessCounts, "-shm", 0, "shared-memory file", true},
};

class MidReadFaults : public ::testing::TestWithParam<MidReadFault> {};

TEST_P(MidReadFaults, FailTheReadNotTheProcess)
{
    const MidReadFault& fault = GetParam();
    const bool wal = QLatin1String(fault.name).startsWith(QLatin1String("wal"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    ASSERT_TRUE(QFile::copy(largeDatabasePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // In WAL mode another program keeps the database open, its latest changes still in the
    // WAL file, so that the dialog reads pages through the "-shm" index and from the WAL.
    sqlite3* writer = nullptr;
    if (wal) {
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
        execute(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        // The first half of each table (a row written back unchanged leaves its page alone: each
        // gets a character more); the other half is read from the database file.
        execute(writer, "UPDATE m_Back SET Remark=coalesce(Remark,'')||'.' WHERE m_Back_No < 'TL202607'; "
                        "UPDATE PDCounts SET Add_User=coalesce(Add_User,'')||'.' WHERE PDCounts_No < 'JS202607';");
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{writer};

    const QString filter = QLatin1String(fault.kind->filter);
    QStringList actions{QStringLiteral("shot %1/open.png"), QStringLiteral("await %1/go"),
                        QStringLiteral("date dtpBegin_Date(0) none"), QStringLiteral("await %1/restored")};
    actions += fault.kind->finalActions;
    for (QString& action : actions)
        action = action.contains(QLatin1String("%1")) ? action.arg(dir.path()) : action;
    // Reading pages from the file, not from the cache (64 KiB), with a condition that costs
    // each row some work, the search of the whole table reads for a second or more: the test
    // hits the file while the read is under way, whatever the machine's load.
    const QString slow =
        QStringLiteral("(SELECT COUNT(*) FROM m_Store S1, m_Store S2, m_Store S3 WHERE S1.Store_ID <> %1) >= 0")
            .arg(fault.kind == &kBills ? QStringLiteral("A.Store_ID") : QStringLiteral("PDCounts.PDCounts_No"));
    Session run(QStringLiteral("sqlite:") + path + QStringLiteral("?cache_size=64"), actions, QDir(dir.path()),
                QLatin1String(fault.kind->kind), {QStringLiteral("--init-sql"), slow});
    ASSERT_TRUE(run.waitForFile(run.signalPath(QStringLiteral("open.png"))));
    const int before = run.count(kFirstSearch);
    const QString hit = path + QLatin1String(fault.suffix);
    QFile file(hit);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << hit.toStdString();
    const QByteArray intact = file.readAll();
    file.close();

    const auto hitFile = [&] {
        if (fault.keep >= 0) {
            ASSERT_TRUE(QFile::resize(hit, std::min<qint64>(fault.keep, intact.size())));
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(intact.size(), 'x'));
            file.close();
        }
    };
    if (fault.idle)
        hitFile();
    run.signal(QStringLiteral("go"));
    ASSERT_TRUE(run.waitFor(kFirstSearch, before + 1)); // the whole table's search reads
    if (!fault.idle)
        hitFile();
    EXPECT_TRUE(run.waitFor(QStringLiteral("ERRORBOX: ")));
    // Put back as it was (the same file, written over).
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(intact);
    file.close();
    run.signal(QStringLiteral("restored"));
    run.finish(3);

    const QStringList boxes = run.errorBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    // The box came from the read the fault hit: the search of the whole table did not finish.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
    bool named = false;
    for (const QString& message : QString::fromLatin1(fault.message).split(QLatin1Char('|')))
        named = named || boxes[0].contains(message);
    EXPECT_TRUE(named) << boxes[0].toStdString();
    {
        // The same actions on an intact copy, the whole table shown first.
        static std::map<std::string, KindRun> wholeTable;
        KindRun& whole = wholeTable[fault.kind->kind];
        whole = {fault.kind->kind, fault.kind->filter,
                 QStringList{QStringLiteral("date dtpBegin_Date(0) none")} + fault.kind->finalActions};
        const Baseline& intactResult = baseline(whole, largeDatabasePath());
        ASSERT_GT(intactResult.keys.size(), 10);
        EXPECT_EQ(run.printedKeys(), intactResult.keys);
        EXPECT_EQ(run.value(QStringLiteral("ResultRows")), intactResult.resultRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, MidReadFaults, ::testing::ValuesIn(kMidReadFaults),
                         [](const ::testing::TestParamInfo<MidReadFault>& info) {
                             return std::string(info.param.name);
                         });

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
        const QStringList before =
            testsupport::QueryLines(*ado::OpenConnection(QStringLiteral("sqlite:") + path), count);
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
        EXPECT_EQ(testsupport::QueryLines(*ado::OpenConnection(QStringLiteral("sqlite:") + path), count), before)
            << c.name;
    }
}

} // namespace
