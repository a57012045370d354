// Typing into txtFilter(0) of the production-material-return dialog (kind 0) with both dates
// cleared, so every bill is shown, while searches read their results in slices:
//
// - burst: five characters typed 30 ms apart, every key sent by a timer (as billselect's
//   "type" does and a typist's keys come, whatever is running), until the grid holds the
//   whole final result, against one search of the final text (its last key sent by the same
//   timer), interleaved. Timed from the last key and from the first, each as CPU time of
//   the process and as wall time; every ratio is of like with like.
// - first screenful: a key until the grid has painted its first screenful, against the bare
//   SQLite statement's time to its first row (prepare and the first step), interleaved.
// - responsiveness: while one search reads the whole table, another thread posts an input
//   event (a wheel turn over the grid) every 5 ms, as the window system would; the longest
//   time between two of them being handled.
//
//   bench_typing [--rows 100000] [--rounds 7] [--text TL202]

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"
#include "common/searchrunner.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

using common::SearchRunner;

// A moment, as CPU time of the process and as wall time.
struct Moment {
    double cpuMs = 0;
    double wallMs = 0;
    static Moment Now(const QElapsedTimer& wall) { return {bench::CpuNowMs(), double(wall.nsecsElapsed()) / 1e6}; }
    bench::Timing Since(const Moment& start) const { return {cpuMs - start.cpuMs, wallMs - start.wallMs}; }
};

// The keys of a text 30 ms apart, every one of them sent by a timer (the first at once), as a
// typist's keys come whatever is running; returns when the last one has been sent, with the
// moments the first and the last were sent.
void typeOnTimer(QLineEdit* text, const QString& keys, const QElapsedTimer& wall, Moment* firstKey = nullptr,
                 Moment* lastKey = nullptr)
{
    QEventLoop typing;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int next = 0;
    // A key's search may let the event loop run (it waits for its first screenful): the
    // timer then sends the next key from inside it, as a typist's next key comes.
    QObject::connect(&timer, &QTimer::timeout, &typing, [&] {
        if (next >= keys.size())
            return;
        timer.setInterval(30);
        const int index = next++;
        const bool last = next == keys.size();
        if (last)
            timer.stop();
        const Moment now = Moment::Now(wall);
        if (index == 0 && firstKey)
            *firstKey = now;
        if (last && lastKey)
            *lastKey = now;
        bench::TypeKey(text, keys[index]);
        if (last)
            typing.quit();
    });
    timer.start(0);
    typing.exec();
}

// Prepares a statement and steps it to its first row, reading that row's cells.
qint64 bareFirstRow(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    qint64 sum = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            sum += sqlite3_column_bytes(statement, c);
    sqlite3_finalize(statement);
    return sum;
}

// Stops the read in progress without a timed cost, so the next round starts idle.
void dropRead(flexgrid::FlexGrid* grid)
{
    if (const ado::RecordsetPtr rows = grid->DataSource())
        rows->Cancel();
    SearchRunner::WaitUntilIdle();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options(argc, argv, 7);
    options.whole = true;
    const QString typed = QString::fromLatin1("TL202");
    bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("sqlite:") + options.database), true);
    QLineEdit* text = dialog.text;
    flexgrid::FlexGrid* grid = dialog.grid;

    // --- burst -------------------------------------------------------------------------------
    // Each run: the keys on their timer, then the wait until the whole result is shown. Timed
    // from the key that starts the search of the final text (the last key) and from the
    // first key, CPU and wall alike.
    int burstSearches = 0;
    QStringList searched;
    const QString firstKeys = typed.left(typed.size() - 1);
    const QString lastKey = typed.right(1);
    QElapsedTimer wall;
    wall.start();
    std::vector<bench::Timing> burstFromLast, burstFromFirst, oneSearch;
    bool warm = false;
    const auto typeAndWait = [&](const QString& keys, std::vector<bench::Timing>* fromLast,
                                 std::vector<bench::Timing>* fromFirst) {
        Moment first, last;
        typeOnTimer(text, keys, wall, &first, &last);
        SearchRunner::WaitUntilIdle();
        grid->viewport()->repaint();
        const Moment end = Moment::Now(wall);
        if (!warm)
            return;
        fromLast->push_back(end.Since(last));
        if (fromFirst)
            fromFirst->push_back(end.Since(first));
    };
    std::vector<bench::Contender> burst{
        {"five keys 30 ms apart",
         [&] {
             typeAndWait(typed, &burstFromLast, &burstFromFirst);
             burstSearches = dialog.SearchesTraced();
             searched = dialog.trace.filter(QStringLiteral("SELECT IsSelected"));
         },
         [&] {
             dropRead(grid);
             bench::SetSilently(text, QString());
             dialog.trace.clear();
         },
         {}},
        {"one search of the final text",
         [&] {
             typeAndWait(lastKey, &oneSearch, nullptr);
             warm = true; // the warm-up round ends here
         },
         [&] {
             dropRead(grid);
             bench::SetSilently(text, firstKeys);
             dialog.trace.clear();
         },
         {}},
    };
    bench::Interleave(burst, options.rounds);
    const int finalRows = grid->Rows() - grid->FixedRows();
    std::printf("burst: %d searches traced (the last on the final text: %s), final result %d rows\n", burstSearches,
                searched.isEmpty() || !searched.last().contains(QStringLiteral("%") + typed + QStringLiteral("%"))
                    ? "NO"
                    : "yes",
                finalRows);
    const auto timed = [](const char* name, const std::vector<bench::Timing>& times) {
        bench::Contender contender{name, {}, {}, times};
        bench::Print(contender);
        return contender;
    };
    const bench::Contender fromLast = timed("burst, last key to final result", burstFromLast);
    const bench::Contender fromFirst = timed("burst, first key to final result", burstFromFirst);
    const bench::Contender single = timed("one search, its key to the result", oneSearch);
    const auto medianOf = [](const bench::Contender& contender, bool cpu) {
        std::vector<double> values;
        for (const bench::Timing& timing : contender.times)
            values.push_back(cpu ? timing.cpuMs : timing.wallMs);
        return bench::Median(values);
    };
    const auto ratioOf = [&](const bench::Contender& a, const bench::Contender& b, bool cpu) {
        const double below = medianOf(b, cpu);
        return below > 0 ? medianOf(a, cpu) / below : 0.0;
    };
    const double burstRatio = bench::Ratio(fromLast, single, "ratio burst from last key/one search, CPU");
    std::printf("ratio burst from last key/one search, wall: %.3f; from the first key: CPU %.3f, wall %.3f\n",
                ratioOf(fromLast, single, false), ratioOf(fromFirst, single, true), ratioOf(fromFirst, single, false));

    // --- first screenful -----------------------------------------------------------------------
    dropRead(grid);
    dialog.Keystroke();
    const QString statement = dialog.LastSearch();
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(statement).toUtf8();
    sqlite3* bare = bench::OpenBare(options.database, true);
    qint64 checksum = 0;
    int shownFirst = 0;
    std::vector<bench::Contender> first{
        {"key to first screenful painted",
         [&] {
             typeOnTimer(text, QStringLiteral("T"), wall);
             bench::AwaitFirstScreenful();
             grid->viewport()->repaint();
             shownFirst = grid->Rows() - grid->FixedRows();
         },
         [&] {
             dropRead(grid);
             bench::SetSilently(text, QString());
         },
         {}},
        {"bare statement to its first row", [&] { checksum += bareFirstRow(bare, rewritten); }, {}, {}},
    };
    bench::Interleave(first, options.rounds);
    std::printf("rows shown at the first paint: %d\n", shownFirst);
    const double firstRatio = bench::Ratio(first[0], first[1], "ratio first screenful/bare first row");
    sqlite3_close(bare);

    // --- responsiveness -------------------------------------------------------------------------
    dropRead(grid);
    bench::SetSilently(text, QString());
    std::vector<double> gaps;
    int handled = 0;
    double worstGap = 0;
    for (int round = 0; round < std::max(1, options.rounds / 2); ++round) {
        QElapsedTimer clock;
        double lastHandled = -1;
        double longest = 0;
        struct Counter : QObject {
            std::function<void()> onWheel;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Wheel)
                    onWheel();
                return false;
            }
        } counter;
        counter.onWheel = [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (lastHandled >= 0)
                longest = std::max(longest, now - lastHandled);
            lastHandled = now;
            ++handled;
        };
        grid->viewport()->installEventFilter(&counter);
        std::atomic<bool> reading{true};
        QWidget* target = grid->viewport();
        const QPointF at = target->rect().center();
        std::thread input([&] {
            while (reading) {
                QCoreApplication::postEvent(target,
                                            new QWheelEvent(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        clock.start();
        typeOnTimer(text, QStringLiteral("T"), wall);
        SearchRunner::WaitUntilIdle();
        reading = false;
        input.join();
        QCoreApplication::processEvents();
        grid->viewport()->removeEventFilter(&counter);
        std::printf("round %d: %d rows read, longest gap between handled input events %.1f ms\n", round,
                    grid->Rows() - grid->FixedRows(), longest);
        gaps.push_back(longest);
        worstGap = std::max(worstGap, longest);
        bench::SetSilently(text, QString());
    }
    std::printf("input events handled: %d\n", handled);

    const std::string& suffix = options.suffix;
    bench::Figure("burst_ms" + suffix, medianOf(fromLast, true), "%.1f");
    bench::Figure("burst_wall_ms" + suffix, medianOf(fromLast, false), "%.1f");
    bench::Figure("burst_one_search_ms" + suffix, medianOf(single, true), "%.1f");
    bench::Figure("burst_one_search_wall_ms" + suffix, medianOf(single, false), "%.1f");
    bench::Figure("burst_ratio" + suffix, burstRatio);
    bench::Figure("burst_wall_ratio" + suffix, ratioOf(fromLast, single, false));
    bench::Figure("burst_searches" + suffix, burstSearches, "%.0f");
    bench::Figure("burst_from_first_key_ms" + suffix, medianOf(fromFirst, true), "%.1f");
    bench::Figure("burst_from_first_key_wall_ms" + suffix, medianOf(fromFirst, false), "%.1f");
    bench::Figure("burst_from_first_key_ratio" + suffix, ratioOf(fromFirst, single, true));
    bench::Figure("burst_from_first_key_wall_ratio" + suffix, ratioOf(fromFirst, single, false));
    bench::Figure("first_screenful_ms" + suffix, bench::Median(bench::CpuMs(first[0])), "%.1f");
    bench::Figure("first_row_bare_ms" + suffix, bench::Median(bench::CpuMs(first[1])), "%.1f");
    bench::Figure("first_screenful_ratio" + suffix, firstRatio);
    bench::Figure("input_gap_ms" + suffix, bench::Median(gaps), "%.1f");
    bench::Figure("input_gap_worst_ms" + suffix, worstGap, "%.1f");
    return checksum == 42 ? 1 : 0;
}
