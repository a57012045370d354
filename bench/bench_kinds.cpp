// Every dialog whose search reads a large table, on the demo database with N records in every
// document table, opened as a host opens it (clsMain::ShowBillSelect, sorted descending, today
// 2026-12-13) with its date boxes cleared, so the whole table is searched. Per kind:
//
// - full read: a key in the dialog's first text box (Backspace, emptying a one-character text
//   put there silently, so the whole table is searched again) until the grid holds the whole
//   result and is repainted, against a bare SQLite prepare/step/column loop over the same
//   statement (the one the search traced, rewritten as the connection rewrites it) with the
//   connection's settings;
// - first screenful: the same key until the grid has painted its first screenful, against
//   the bare statement's prepare and first step with its first row read. Both come from the
//   same runs: one run of the dialog and one of the bare loop per round, interleaved;
// - the peer's first screenful: the same statement shown by a plain Qt program, a text box
//   above a QTableView of a QSqlQueryModel over the QSQLITE driver (its first fetch), the table
//   showing the grid's screenful (its size, font, row height and columns): the same key in its
//   text box runs the statement, until the table has painted. What a key's first screenful
//   costs without the component, where the statement's own first row takes a fraction of a
//   millisecond;
// - input gap: while one more search reads the whole result, another thread posts a wheel
//   turn over the grid every 5 ms, as the window system would; the longest time between two
//   of them being handled, from the key until the read has ended.
//
// Times are medians of the rounds, CPU time of the process (both threads) and wall time,
// each ratio of like with like.
//
//   bench_kinds [--rows 100000] [--rounds 3] [--gap-rounds 1] [--kinds 0,1,9,42]

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"
#include "common/searchrunner.h"
#include "common/today.h"
#include "demodatabase.h"
#include "entry/dispatch.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/clsmain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

namespace {

using common::SearchRunner;

// A point in time, CPU and wall.
struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    void Start()
    {
        cpu0 = bench::CpuNowMs();
        wall.start();
    }
    bench::Timing Now() const { return {bench::CpuNowMs() - cpu0, double(wall.nsecsElapsed()) / 1e6}; }
};

// The demo database with `rows` records in every document table, dated around 2026-12-13
// (as `billselect --make-demo FILE --rows N --today 2026-12-13` writes it), kept in BENCH_DATA.
QString demoDatabase(int rows)
{
    return bench::KeptDemoDatabase(QStringLiteral("demo-%1.db").arg(rows), {rows, QDate(2026, 12, 13)});
}

struct Row {
    int kind = 0;
    int rows = 0;
    std::vector<bench::Timing> full, first, bareFull, bareFirst, peerFirst;
    std::vector<double> gaps;
    std::vector<double> gapCpu;   // CPU time of the GUI thread within the longest gap
    std::vector<double> waits;    // the longest time a posted wheel turn waited to be handled
    std::vector<double> postGaps; // the longest pause of the posting thread between two turns
    QString statement;
    bool ok = false;
};

double median(const std::vector<bench::Timing>& times, bool cpu)
{
    std::vector<double> values;
    for (const bench::Timing& t : times)
        values.push_back(cpu ? t.cpuMs : t.wallMs);
    return bench::Median(values);
}

// Each round's own ratio a ÷ b, in the order run (rounds where b took no time left out).
std::vector<double> roundRatios(const std::vector<bench::Timing>& a, const std::vector<bench::Timing>& b, bool cpu)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double below = cpu ? b[i].cpuMs : b[i].wallMs;
        if (below > 0)
            ratios.push_back((cpu ? a[i].cpuMs : a[i].wallMs) / below);
    }
    return ratios;
}

// The median of the rounds' own ratios: each round's two runs follow each other within a
// second or two, while this machine's speed drifts by a third over a minute (other guests on
// the same cores), so a round's pair shares its conditions where the medians of a whole
// process do not.
double ratio(const std::vector<bench::Timing>& a, const std::vector<bench::Timing>& b, bool cpu)
{
    const std::vector<double> ratios = roundRatios(a, b, cpu);
    return ratios.empty() ? 0 : bench::Median(ratios);
}

QString listed(const std::vector<double>& values)
{
    QStringList texts;
    for (const double value : values)
        texts << QString::number(value, 'f', 2);
    return texts.join(QLatin1Char(' '));
}

double ratioOfMedians(const std::vector<bench::Timing>& a, const std::vector<bench::Timing>& b, bool cpu)
{
    const double below = median(b, cpu);
    return below > 0 ? median(a, cpu) / below : 0;
}

// Prepares, steps and reads every cell, noting when the first row has been read.
qint64 runBare(sqlite3* db, const QByteArray& sql, bench::Timing& first, bench::Timing& full)
{
    Clock clock;
    clock.Start();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        std::printf("bare statement failed: %s\n", sqlite3_errmsg(db));
        return 0;
    }
    const int columns = sqlite3_column_count(statement);
    qint64 checksum = 0;
    bool any = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            checksum += sqlite3_column_type(statement, c) == SQLITE_TEXT ? sqlite3_column_bytes(statement, c)
                                                                         : sqlite3_column_int64(statement, c);
        if (!any) {
            first = clock.Now();
            any = true;
        }
    }
    sqlite3_finalize(statement);
    full = clock.Now();
    if (!any)
        first = full;
    return checksum;
}

// A one-character text, put in silently, that the next Backspace empties: the key then asks
// for the whole table. Then what the event loop does between two keys of a typist, in less
// time than any typist's pause: every window painted, the posted events and the zero-time
// timers handled (the peer's view lays itself out on a timer once it is cleared; handled once,
// it still had a paint pending that fell into the next key's time).
void readyForBackspace(QLineEdit* text)
{
    bench::SetSilently(text, QStringLiteral("x"));
    text->setCursorPosition(1);
    text->setFocus();
    QTest::qWait(30);
}

// A plain Qt program with a text box and a table of the same statement, on a connection of
// its own with the settings of the component's connection: a key in the text box runs the
// statement.
class Peer {
public:
    explicit Peer(const QString& database)
        : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer")))
    {
        m_db.setDatabaseName(database);
        if (!m_db.open())
            std::printf("peer: %s\n", qPrintable(m_db.lastError().text()));
        QSqlQuery settings(m_db);
        for (const char* setting : bench::kConnectionSettings)
            settings.exec(QLatin1String(setting));
        m_view.setModel(&m_model);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(&m_text);
        layout->addWidget(&m_view);
        QObject::connect(&m_text, &QLineEdit::textChanged, [this] { query(); });
    }
    ~Peer()
    {
        m_view.setModel(nullptr);
        m_model.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peer"));
    }
    // The same screenful as the grid's: its size, font, row height, row header and columns.
    void Show(const flexgrid::FlexGrid& grid)
    {
        m_grid = &grid;
        m_view.setFont(grid.font());
        m_view.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
        m_view.verticalHeader()->setFixedWidth(grid.verticalHeader()->width());
        m_view.setFixedSize(grid.size());
        m_window.show();
    }
    // From the key in the text box until the table's first screenful is painted, as the dialog
    // is measured.
    bench::Timing FirstScreenful(const QString& sql)
    {
        m_sql = sql;
        readyForBackspace(&m_text);
        Clock clock;
        clock.Start();
        // What the text box does with the key (input to a window behind the modal dialog is
        // blocked): the text changes, the table's statement runs.
        m_text.backspace();
        m_view.viewport()->repaint();
        const bench::Timing first = clock.Now();
        if (m_model.lastError().isValid())
            std::printf("peer: %s\n", qPrintable(m_model.lastError().text()));
        // Its statement is not left open (with a sort's memory) while the dialog searches; the
        // emptied view lays itself out and paints in the pause before the dialog's next key
        // (prepare), so none of it counts for the dialog.
        m_model.clear();
        return first;
    }

private:
    // The statement, its columns given the grid's widths and hidden state (a new query resets
    // them).
    void query()
    {
        m_model.setQuery(m_sql, m_db);
        QHeaderView* header = m_view.horizontalHeader();
        for (int section = 0; section < header->count() && section < m_grid->horizontalHeader()->count(); ++section) {
            m_view.setColumnHidden(section, m_grid->isColumnHidden(section));
            header->resizeSection(section, m_grid->columnWidth(section));
        }
    }

    QSqlDatabase m_db;
    QSqlQueryModel m_model;
    QWidget m_window;
    QLineEdit m_text;
    QTableView m_view;
    QString m_sql;
    const flexgrid::FlexGrid* m_grid = nullptr;
};

struct WheelCounter : QObject {
    std::function<void(const QInputEvent&)> onWheel;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            onWheel(*static_cast<QInputEvent*>(event));
        return false;
    }
};

void measure(QDialog& dialog, Row& row, QStringList& trace, const QString& database, int rounds, int gapRounds,
             Peer& peer)
{
    SearchRunner::WaitUntilIdle();
    QLineEdit* text = bench::SearchText(dialog);
    flexgrid::FlexGrid* grid = bench::SearchGrid(dialog);
    if (!text || !grid) {
        std::printf("kind %d: no text box or grid found\n", row.kind);
        return;
    }
    // Every date box cleared at once (each searches; the newest cancels the others).
    for (forms::NullableDateEdit* date : dialog.findChildren<forms::NullableDateEdit*>())
        if (date->isVisible() && date->isEnabled())
            date->SetValue(QDate());
    SearchRunner::WaitUntilIdle();

    const auto key = [&] {
        QTest::keyClick(text, Qt::Key_Backspace);
        bench::AwaitFirstScreenful();
        grid->viewport()->repaint();
    };
    const auto prepare = [&] {
        bench::DropRead(grid);
        readyForBackspace(text);
    };

    prepare();
    trace.clear();
    key();
    SearchRunner::WaitUntilIdle();
    row.statement = bench::SearchStatement(trace);
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(row.statement).toUtf8();
    sqlite3* bare = bench::OpenBare(database, true);
    qint64 checksum = 0;
    bench::Timing unused;
    peer.Show(*grid);
    if (rounds > 0) {
        checksum += runBare(bare, rewritten, unused, unused);
        peer.FirstScreenful(QString::fromUtf8(rewritten));
    }

    // The run above, which found the statement, warmed the caches: every round counts.
    for (int round = 0; round < rounds; ++round) {
        prepare();
        Clock clock;
        clock.Start();
        key();
        const bench::Timing first = clock.Now();
        SearchRunner::WaitUntilIdle();
        grid->viewport()->repaint();
        const bench::Timing full = clock.Now();
        bench::Timing bareFirst, bareFull;
        checksum += runBare(bare, rewritten, bareFirst, bareFull);
        row.peerFirst.push_back(peer.FirstScreenful(QString::fromUtf8(rewritten)));
        row.first.push_back(first);
        row.full.push_back(full);
        row.bareFirst.push_back(bareFirst);
        row.bareFull.push_back(bareFull);
    }
    sqlite3_close(bare);
    row.rows = grid->Rows() - grid->FixedRows();

    for (int round = 0; round < gapRounds; ++round) {
        prepare();
        QElapsedTimer clock;
        double lastHandled = -1;
        double lastThreadCpu = 0;
        double longest = 0;
        double longestCpu = 0;
        WheelCounter counter;
        // The GUI thread's own CPU time within a gap tells its work from the time the
        // machine's other processes held the cores.
        const auto threadCpu = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        };
        const auto handled = [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            const double cpu = threadCpu();
            if (now - lastHandled > longest) {
                longest = now - lastHandled;
                longestCpu = cpu - lastThreadCpu;
            }
            lastHandled = now;
            lastThreadCpu = cpu;
        };
        // Each turn carries the time it was posted: how long it waited tells a GUI thread
        // that did not answer from a posting thread that did not get a core to post.
        const auto origin = std::chrono::steady_clock::now();
        const auto sinceMs = [origin] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin).count();
        };
        double waited = 0;
        double postGap = 0;
        counter.onWheel = [&](const QInputEvent& event) {
            waited = std::max(waited, sinceMs() - double(event.timestamp()) / 1e3);
            handled();
        };
        QWidget* target = grid->viewport();
        target->installEventFilter(&counter);
        std::atomic<bool> reading{true};
        const QPointF at = target->rect().center();
        const QPointF global = target->mapToGlobal(at);
        std::thread input([&] {
            double lastPost = -1;
            while (reading) {
                const double now = sinceMs();
                if (lastPost >= 0)
                    postGap = std::max(postGap, now - lastPost);
                lastPost = now;
                auto* turn = new QWheelEvent(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
                turn->setTimestamp(ulong(now * 1e3));
                QCoreApplication::postEvent(target, turn);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        clock.start();
        lastHandled = 0; // the key is the first input event
        lastThreadCpu = threadCpu();
        QTest::keyClick(text, Qt::Key_Backspace);
        SearchRunner::WaitUntilIdle();
        handled(); // the end of the read
        reading = false;
        input.join();
        QCoreApplication::processEvents();
        target->removeEventFilter(&counter);
        row.gaps.push_back(longest);
        row.gapCpu.push_back(longestCpu);
        row.waits.push_back(waited);
        row.postGaps.push_back(postGap);
    }
    bench::DropRead(grid);
    row.ok = checksum != 42;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = bench::IntArgument(argc, argv, "--rows", 100000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 3);
    const int gapRounds = bench::IntArgument(argc, argv, "--gap-rounds", 1);
    const std::vector<int> kinds = bench::KindsArgument(argc, argv);
    const QString database = demoDatabase(rows);
    const std::string suffix = "_" + std::to_string(rows);

    common::SetToday(QDate(2026, 12, 13));
    auto* boxes = new forms::RecordingPresenter;
    forms::SetErrorPresenter(std::unique_ptr<forms::ErrorPresenter>(boxes));
    QStringList trace;
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database);
    connection->SetTraceSink([&trace](const QString& sql) { trace << sql; });
    clsMain host;
    host.Connect(connection);
    Peer peer(database);

    std::vector<Row> table;
    for (const int kind : kinds) {
        if (!entry::OpensDialog(kind))
            continue;
        Row row;
        row.kind = kind;
        entry::SetDialogShownHook([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                measure(dialog, row, trace, database, rounds, gapRounds, peer);
                dialog.close();
            });
        });
        host.ShowBillSelect(gBillType(kind));
        entry::SetDialogShownHook(nullptr);
        for (const forms::RecordingPresenter::Box& box : boxes->boxes)
            std::printf("kind %d: error box %s: %s\n", kind, qPrintable(box.caption), qPrintable(box.text));
        boxes->boxes.clear();
        if (!row.ok)
            continue;
        std::printf(
            "kind %2d: %d rows; full %.1f ms cpu / %.1f ms wall, bare %.1f / %.1f; first screenful %.1f / %.1f, "
            "bare first row %.1f / %.1f, peer's first screenful %.1f / %.1f; ratios (medians of the rounds' own) cpu "
            "%.3f %.3f %.3f, wall %.3f %.3f %.3f; full read's ratio of the medians cpu %.3f; full read's rounds "
            "cpu %s; longest input gap %.1f ms "
            "(GUI thread CPU within it %.1f ms; longest wait of a wheel turn %.1f ms, of the posting thread "
            "between two turns %.1f ms)\n"
            "  statement: %s\n",
            kind, row.rows, median(row.full, true), median(row.full, false), median(row.bareFull, true),
            median(row.bareFull, false), median(row.first, true), median(row.first, false), median(row.bareFirst, true),
            median(row.bareFirst, false), median(row.peerFirst, true), median(row.peerFirst, false),
            ratio(row.full, row.bareFull, true), ratio(row.first, row.bareFirst, true),
            ratio(row.first, row.peerFirst, true), ratio(row.full, row.bareFull, false),
            ratio(row.first, row.bareFirst, false), ratio(row.first, row.peerFirst, false),
            ratioOfMedians(row.full, row.bareFull, true), qPrintable(listed(roundRatios(row.full, row.bareFull, true))),
            bench::Median(row.gaps), bench::Median(row.gapCpu), bench::Median(row.waits), bench::Median(row.postGaps),
            qPrintable(row.statement));
        std::fflush(stdout);
        table.push_back(row);
    }

    // The README table: one line per kind, CPU ratios with CPU, wall ratios with wall.
    std::printf("TABLE | kind | rows | full read ÷ bare, CPU (wall) | bare full read, ms CPU | first screenful ÷ bare "
                "first row, CPU (wall) | first screenful, ms CPU | bare first row, ms CPU | first screenful ÷ the "
                "peer's, CPU (wall) | longest input gap, ms wall (GUI thread CPU in it; longest wait of a wheel turn) "
                "| goals |\n");
    std::printf("TABLE |---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : table) {
        const double fullCpu = ratio(row.full, row.bareFull, true);
        const double firstCpu = ratio(row.first, row.bareFirst, true);
        // The first screenful is a latency: wall time. Its floor is what showing the statement's
        // first screenful costs without the component, the peer's: the bare first row and the
        // paint (where the statement works before its first row, the bare first row is most of it).
        const double firstPeerWall = ratio(row.first, row.peerFirst, false);
        const auto worst = std::max_element(row.gaps.begin(), row.gaps.end());
        const auto at = size_t(worst - row.gaps.begin());
        const double gap = row.gaps.empty() ? 0 : *worst;
        const double gapCpu = row.gaps.empty() ? 0 : row.gapCpu[at];
        const double wait = row.waits.empty() ? 0 : *std::max_element(row.waits.begin(), row.waits.end());
        const double fullGoal = row.kind == 0 ? 1.1 : 1.2;
        QStringList missed;
        if (fullCpu > fullGoal)
            missed << QStringLiteral("full");
        if (firstPeerWall > 1.2)
            missed << QStringLiteral("first");
        if (gap > 50)
            missed << QStringLiteral("gap");
        QString goals =
            missed.isEmpty() ? QStringLiteral("met") : QStringLiteral("not met: ") + missed.join(QStringLiteral(", "));
        if (row.rows < 1000)
            goals += QStringLiteral(" (table does not grow)");
        std::printf("TABLE | %d %s | %d | %.2f (%.2f) | %.1f | %.2f (%.2f) | %.1f | %.1f | %.2f (%.2f) | %.1f (%.1f; "
                    "%.1f) | %s |\n",
                    row.kind, bench::KindName(row.kind), row.rows, fullCpu, ratio(row.full, row.bareFull, false),
                    median(row.bareFull, true), firstCpu, ratio(row.first, row.bareFirst, false),
                    median(row.first, true), median(row.bareFirst, true), ratio(row.first, row.peerFirst, true),
                    firstPeerWall, gap, gapCpu, wait, qPrintable(goals));
        bench::Figure("kind" + std::to_string(row.kind) + "_full_ratio" + suffix, fullCpu);
        bench::Figure("kind" + std::to_string(row.kind) + "_first_ratio" + suffix, firstCpu);
        bench::Figure("kind" + std::to_string(row.kind) + "_first_peer_wall_ratio" + suffix, firstPeerWall);
        bench::Figure("kind" + std::to_string(row.kind) + "_gap_ms" + suffix, gap, "%.1f");
    }
    return 0;
}
