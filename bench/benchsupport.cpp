/*
 * Support routines for the benchmarks: CPU and wall timing of runs, rounds interleaved across
 * contenders with a warm-up, medians and ratios, and "FIGURE" lines on stdout. They also build or
 * reuse demo SQLite files, open raw sqlite3 handles that walk a statement cell by cell, and drive
 * a dialog's search text box. KindZeroControl wraps one control with a trace of its SQL, so a
 * benchmark can press a key, wait for the search runner to go idle and read back the statement it
 * ran.
 */
#include "benchsupport.h"

#include "common/gridprocedures.h"
#include "common/searchrunner.h"
#include "common/today.h"
#include "demodatabase.h"
#include "flexgrid/flexgrid.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/gbilltype.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

double CpuNowMs()
{
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so work a search does on other
    // threads counts too.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

namespace {

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    // sqlite3_exec's own message is preferred; sqlite3_errmsg is the fallback when it gave none.
    // The statement is added to the thrown text.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql.toStdString());
    }
}

// The tables the kind-0 statement reads.
const QStringList kKindZeroTables = {QStringLiteral("m_Back"), QStringLiteral("m_Store"), QStringLiteral("ProdAdd"),
                                     QStringLiteral("Goods")};

} // namespace

KindZeroControl::KindZeroControl(const ado::ConnectionPtr& open, bool whole) : connection(open)
{
    // Fixed "today" and descending sort, so the default date range and the row order match the
    // demo data on every run.
    common::SetToday(QDate(2026, 12, 13));
    connection->SetTraceSink([this](const QString& sql) { trace << sql; });
    control.SetConnection(connection);
    control.BillType(gBillTypeBack);
    control.SortDesc(true);
    control.InitControls();
    control.show();
    text = control.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
    grid = control.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    // Clearing both date boxes lifts the date filter, so the search reads the whole table.
    if (whole)
        for (const char* name : {"dtpBegin_Date(0)", "dtpEnd_Date(0)"})
            control.findChild<forms::NullableDateEdit*>(QLatin1String(name))->SetValue(QDate());
    text->setFocus();
}

void KindZeroControl::Keystroke()
{
    {
        // Back to empty without a search.
        const QSignalBlocker quiet(text);
        // The blocker keeps the clearing from starting a search of its own; only the key below
        // searches.
        text->clear();
    }
    // Cleared after the silent reset and before the key, so LastSearch and SearchesTraced see only
    // this keystroke's statements.
    trace.clear();
    QTest::keyClick(text, Qt::Key_T);
    // The search shows its first screenful at once and reads the rest in slices.
    common::SearchRunner::WaitUntilIdle();
}

void KindZeroControl::TickEveryRow()
{
    // The sink is dropped first, so the statements the ticking runs stay out of the trace.
    connection->SetTraceSink({});
    common::ToggleGridSelection(*grid, grid->ColIndex(flexgrid::kTickKey), true, true);
}

QString KindZeroControl::LastSearch() const
{
    // QStringList::filter matches substrings, case-sensitively by default; the last match is the
    // most recent search.
    const QStringList searches = trace.filter(QStringLiteral("SELECT IsSelected"));
    return searches.isEmpty() ? QString() : searches.last();
}

int KindZeroControl::SearchesTraced() const { return int(trace.filter(QStringLiteral("SELECT IsSelected")).size()); }

Timing Measure(const std::function<void()>& run, const std::function<double()>& otherCpuMs)
{
    QElapsedTimer wall;
    // otherCpuMs adds CPU time spent outside this process, taken as the difference of its readings
    // around the run. For example 40 before and 55 after adds 15 ms.
    const double other = otherCpuMs ? otherCpuMs() : 0;
    const double cpu = CpuNowMs();
    wall.start();
    run();
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = CpuNowMs() - cpu;
    return {cpuMs + (otherCpuMs ? otherCpuMs() - other : 0), wallMs};
}

void Interleave(std::vector<Contender>& contenders, int rounds)
{
    // Round -1 is a warm-up that is not recorded. Within each round every contender runs once in
    // turn, so all see the same machine conditions.
    for (int round = -1; round < rounds; ++round) {
        for (Contender& contender : contenders) {
            if (contender.prepare)
                contender.prepare();
            const Timing timing = Measure(contender.run, contender.otherCpuMs);
            if (round >= 0)
                contender.times.push_back(timing);
        }
    }
    for (const Contender& contender : contenders)
        Print(contender);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1,3,5,7} gives (3+5)/2 = 4.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> CpuMs(const Contender& contender)
{
    std::vector<double> values;
    for (const Timing& timing : contender.times)
        values.push_back(timing.cpuMs);
    return values;
}

void Print(const Contender& contender)
{
    std::vector<double> cpu = CpuMs(contender);
    std::vector<double> wall;
    for (const Timing& timing : contender.times)
        wall.push_back(timing.wallMs);
    const auto [cpuLow, cpuHigh] = std::minmax_element(cpu.begin(), cpu.end());
    const auto [wallLow, wallHigh] = std::minmax_element(wall.begin(), wall.end());
    // The min/max iterators are only dereferenced after this check, so an empty series prints
    // nothing.
    if (cpu.empty())
        return;
    std::printf("%-40s cpu %10.2f ms (%.2f–%.2f)   wall %10.2f ms (%.2f–%.2f)   n=%zu\n", contender.name.c_str(),
                Median(cpu), *cpuLow, *cpuHigh, Median(wall), *wallLow, *wallHigh, cpu.size());
    std::fflush(stdout);
}

std::vector<double> WallMs(const Contender& contender)
{
    std::vector<double> values;
    for (const Timing& timing : contender.times)
        values.push_back(timing.wallMs);
    return values;
}

namespace {
double ratioOf(const std::vector<double>& a, const std::vector<double>& b, const std::string& label)
{
    std::vector<double> perRound;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        perRound.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    // The printed ratio is of the medians; the per-round range beside it shows the spread. A round
    // whose divisor is 0 counts as ratio 0 in that range.
    const double ratio = Median(b) > 0 ? Median(a) / Median(b) : 0;
    const auto [low, high] = std::minmax_element(perRound.begin(), perRound.end());
    std::printf("%-40s %.3f (per round %.3f–%.3f)\n", label.c_str(), ratio, perRound.empty() ? 0 : *low,
                perRound.empty() ? 0 : *high);
    std::fflush(stdout);
    return ratio;
}
} // namespace

double Ratio(const Contender& a, const Contender& b, const std::string& label)
{
    return ratioOf(CpuMs(a), CpuMs(b), label);
}

double WallRatio(const Contender& a, const Contender& b, const std::string& label)
{
    return ratioOf(WallMs(a), WallMs(b), label);
}

void Figure(const std::string& key, double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::printf("FIGURE %s %s\n", key.c_str(), text);
    std::fflush(stdout);
}

int IntArgument(int argc, char** argv, const char* name, int fallback)
{
    // Stops one short of the end, so a name given as the last argument without a value falls back.
    // A non-numeric value reads as 0.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

Options::Options(int argc, char** argv, int defaultRounds)
    : rows(IntArgument(argc, argv, "--rows", 100000)), rounds(IntArgument(argc, argv, "--rounds", defaultRounds)),
      whole(IntArgument(argc, argv, "--whole", rows >= 1000000 ? 1 : 0) != 0), database(KindZeroDatabase(rows)),
      suffix("_" + std::to_string(rows))
{}

QString KeptDemoDatabase(const QString& fileName, const demo::DemoOptions& options)
{
    const QString directory =
        qEnvironmentVariableIsSet("BENCH_DATA") ? qEnvironmentVariable("BENCH_DATA") : QStringLiteral("bench-data");
    QDir().mkpath(directory);
    const QString path = QDir(directory).filePath(fileName);
    // Only the file's existence is checked, not the options, so an existing file of that name is
    // reused as is. A missing one is generated, which can take long for many rows.
    if (!QFileInfo::exists(path)) {
        std::printf("writing %s (%d records per large table)...\n", qPrintable(path), options.rows);
        std::fflush(stdout);
        QElapsedTimer clock;
        clock.start();
        demo::MakeDemoDatabase(path, options);
        std::printf("written in %.0f s\n", double(clock.elapsed()) / 1e3);
    }
    return path;
}

// Only m_Back and Prod get the requested row count; the file name carries it, so each size has its
// own file.
QString KindZeroDatabase(int rows)
{
    demo::DemoOptions options;
    options.rows = rows;
    options.today = QDate(2026, 12, 13);
    options.largeTables = {QStringLiteral("m_Back"), QStringLiteral("Prod")};
    return KeptDemoDatabase(QStringLiteral("kind0-%1.db").arg(rows), options);
}

QString UntunedCopy(const QString& tunedPath)
{
    // chopped(3) drops ".db": "kind0-1000.db" becomes "kind0-1000-untuned.db".
    const QString path = tunedPath.chopped(3) + QStringLiteral("-untuned.db");
    if (QFileInfo::exists(path))
        return path;
    // Built under a temporary name and renamed at the end, so an interrupted build is never taken
    // for a finished copy.
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    sqlite3* db = nullptr;
    sqlite3_open(temporary.toUtf8().constData(), &db);
    // Journal and sync are off only for this one-off bulk copy.
    exec(db, QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536"));
    exec(db, QStringLiteral("ATTACH '%1' AS tuned").arg(tunedPath));
    exec(db, QStringLiteral("BEGIN"));
    for (const QString& table : kKindZeroTables) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM tuned.sqlite_master WHERE type='table' AND name=?", -1, &statement,
                           nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_ROW)
            throw std::runtime_error("no table " + table.toStdString());
        QString create = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        // Each table is recreated from the tuned file's own CREATE statement, minus WITHOUT ROWID,
        // so it becomes an ordinary rowid table.
        create.remove(QStringLiteral(" WITHOUT ROWID"));
        exec(db, create);
        // m_Back rows in the order the generator wrote them: by the number that ends the key.
        const QString order = table == QLatin1String("m_Back")
                                  ? QStringLiteral(" ORDER BY CAST(substr(trim(m_Back_No), 11) AS INTEGER)")
                                  : QString();
        exec(db, QStringLiteral("INSERT INTO main.%1 SELECT * FROM tuned.%1%2").arg(table, order));
    }
    // The copy's only secondary index, created after the rows are in.
    exec(db, QStringLiteral("CREATE INDEX IX_ProdAdd_Prod_No ON ProdAdd (Prod_No, Goods_No)"));
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    QFile::rename(temporary, path);
    return path;
}

sqlite3* OpenBare(const QString& path, bool tuned)
{
    sqlite3* db = nullptr;
    // Without a connection mutex, as the component's connection opens: each is used by one
    // thread at a time.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    // tuned applies the same settings as the component's connection, so a bare loop and the
    // component run under like conditions.
    if (tuned)
        for (const char* setting : kConnectionSettings)
            exec(db, QString::fromLatin1(setting));
    return db;
}

qint64 RunBare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(statement);
    qint64 checksum = 0;
    // Adds text cells' byte lengths and other cells' integer values, so every cell is fetched and
    // the sum depends on all of them.
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            checksum += sqlite3_column_type(statement, c) == SQLITE_TEXT ? sqlite3_column_bytes(statement, c)
                                                                         : sqlite3_column_int64(statement, c);
    sqlite3_finalize(statement);
    return checksum;
}

void SetSilently(QLineEdit* text, const QString& value)
{
    // No textChanged reaches the dialog, so no search starts.
    const QSignalBlocker quiet(text);
    text->setText(value);
}

void TypeKey(QLineEdit* text, QChar ch)
{
    // Key code from the upper-case letter and text from the character itself, as a keyboard would
    // send. sendEvent delivers at once, without the window system.
    QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(text, &press);
    QApplication::sendEvent(text, &release);
}

namespace {

const std::map<int, const char*> kKindNames = {
    {0, "production material returns"},
    {1, "production material issues"},
    {2, "purchase orders"},
    {3, "purchase receipts"},
    {4, "purchase returns"},
    {5, "stock-count sheets"},
    {6, "stock gain and loss sheets"},
    {7, "store transfers out"},
    {8, "store transfers in"},
    {9, "production orders"},
    {10, "BOM sheets"},
    {11, "bulk-material checks"},
    {12, "production plans"},
    {13, "payments"},
    {14, "material picker"},
    {15, "customer picker"},
    {16, "goods picker"},
    {18, "supplier picker"},
    {20, "store picker"},
    {23, "customer order forms"},
    {24, "process outsourcing instructions"},
    {25, "process send-out notes"},
    {26, "process call-back notes"},
    {27, "process payments"},
    {28, "finished-goods store"},
    {29, "packing lists"},
    {30, "deliveries"},
    {31, "finished-goods receipts"},
    {32, "charge apportioning"},
    {33, "material-processing compositions"},
    {34, "material-processing instructions"},
    {35, "material-processing send-out"},
    {36, "material-processing call-back"},
    {37, "production-order gain and loss"},
    {38, "blank-material issues"},
    {39, "staff groups"},
    {40, "group registrations"},
    {41, "attendance records"},
    {42, "process-count sheets"},
};

} // namespace

const char* KindName(int kind)
{
    const auto name = kKindNames.find(kind);
    // Unknown kinds give an empty name, so the table still prints.
    return name == kKindNames.end() ? "" : name->second;
}

std::vector<int> KindsArgument(int argc, char** argv, std::vector<int> fallback)
{
    std::vector<int> kinds;
    // Each --kinds value is split on commas and appended; "0,5,37" gives {0,5,37}, and a
    // non-numeric part becomes 0.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--kinds") == 0)
            for (const QString& part : QString::fromLatin1(argv[i + 1]).split(QLatin1Char(',')))
                kinds.push_back(part.toInt());
    if (!kinds.empty())
        return kinds;
    if (!fallback.empty())
        return fallback;
    // With neither argument nor fallback, every bill type from 0 to kBillTypeCount - 1 is used.
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind)
        kinds.push_back(kind);
    return kinds;
}

QLineEdit* SearchText(QDialog& dialog)
{
    // The first of these names that is visible and enabled wins; dialogs name their search box
    // differently.
    for (const char* name : {"txtFilter(0)", "txtMatNo", "txtNo"})
        if (auto* text = dialog.findChild<QLineEdit*>(QLatin1String(name));
            text && text->isVisible() && text->isEnabled())
            return text;
    return nullptr;
}

flexgrid::FlexGrid* SearchGrid(QDialog& dialog)
{
    // Unlike the text box, the first grid found is taken without checking visibility.
    for (const char* name : {"VSG", "vsgRes"})
        if (auto* grid = dialog.findChild<flexgrid::FlexGrid*>(QLatin1String(name)))
            return grid;
    return nullptr;
}

void DropRead(flexgrid::FlexGrid* grid)
{
    // Cancels the read bound to the grid, if any, then waits so no slice of it is still running
    // when the next measurement starts.
    if (const ado::RecordsetPtr rows = grid->DataSource())
        rows->Cancel();
    common::SearchRunner::WaitUntilIdle();
}

QString SearchStatement(const QStringList& trace)
{
    QString longest;
    // The longest SELECT in the trace is taken as the search, case-insensitively after trimming;
    // on equal lengths the earlier one stays.
    for (const QString& sql : trace)
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && sql.size() > longest.size())
            longest = sql;
    return longest;
}

double RssAnonMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void AwaitFirstScreenful()
{
    // WaitForMoreEvents blocks until an event arrives instead of spinning; the loop ends once no
    // search is still starting.
    while (common::SearchRunner::AnyStarting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace bench
