// Typing into txtFilter(0) of the production-material-return dialog (kind 0) with both dates
// cleared, so every bill is shown, while searches read their results in slices:
//
// - burst: five characters typed 30 ms apart on a timer (as billselect's "type" does), from
//   the last key until the grid holds the whole final result, against one search of the
//   final text (its last key typed alone), interleaved. The time from the first key is
//   printed beside it.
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
#include <thread>

namespace {

using common::SearchRunner;

void setSilently(QLineEdit* text, const QString& value)
{
    const QSignalBlocker quiet(text);
    text->setText(value);
}

void typeKey(QLineEdit* text, QChar ch)
{
    QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(text, &press);
    QApplication::sendEvent(text, &release);
}

// The keys of a text 30 ms apart, every one of them sent by a timer (the first at once), as a
// typist's keys come whatever is running; returns when the last one has been sent.
void typeOnTimer(QLineEdit* text, const QString& keys)
{
    QEventLoop typing;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int next = 0;
    QObject::connect(&timer, &QTimer::timeout, &typing, [&] {
        timer.setInterval(30);
        typeKey(text, keys[next++]);
        if (next == keys.size()) {
            timer.stop();
            typing.quit();
        }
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
    // Untimed before each burst: the first four keys 30 ms apart and the 30 ms until the last.
    int burstSearches = 0;
    QStringList searched;
    const QString firstKeys = typed.left(typed.size() - 1);
    const QChar lastKey = typed.back();
    const auto lastKeyToResult = [&] {
        typeKey(text, lastKey);
        SearchRunner::WaitUntilIdle();
        grid->viewport()->repaint();
    };
    std::vector<bench::Contender> burst{
        {"five keys 30 ms apart, last key to final result",
         [&] {
             lastKeyToResult();
             burstSearches = dialog.SearchesTraced();
             searched = dialog.trace.filter(QStringLiteral("SELECT IsSelected"));
         },
         [&] {
             dropRead(grid);
             setSilently(text, QString());
             dialog.trace.clear();
             typeOnTimer(text, firstKeys);
             QTest::qWait(30);
         },
         {}},
        {"one search of the final text", lastKeyToResult,
         [&] {
             dropRead(grid);
             setSilently(text, firstKeys);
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
    const double burstRatio = bench::Ratio(burst[0], burst[1], "ratio burst/one search");

    // One burst timed from its first key, for information (wall time, as a typist sees it).
    dropRead(grid);
    setSilently(text, QString());
    double fromFirstKeyMs = 0;
    {
        QElapsedTimer clock;
        clock.start();
        typeOnTimer(text, typed);
        SearchRunner::WaitUntilIdle();
        grid->viewport()->repaint();
        fromFirstKeyMs = double(clock.nsecsElapsed()) / 1e6;
    }
    std::printf("burst from its first key: %.1f ms wall\n", fromFirstKeyMs);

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
             QTest::keyClick(text, Qt::Key_T);
             grid->viewport()->repaint();
             shownFirst = grid->Rows() - grid->FixedRows();
         },
         [&] {
             dropRead(grid);
             setSilently(text, QString());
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
    setSilently(text, QString());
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
                QCoreApplication::postEvent(target, new QWheelEvent(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                                                     false));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        clock.start();
        QTest::keyClick(text, Qt::Key_T);
        SearchRunner::WaitUntilIdle();
        reading = false;
        input.join();
        QCoreApplication::processEvents();
        grid->viewport()->removeEventFilter(&counter);
        std::printf("round %d: %d rows read, longest gap between handled input events %.1f ms\n", round,
                    grid->Rows() - grid->FixedRows(), longest);
        gaps.push_back(longest);
        worstGap = std::max(worstGap, longest);
        setSilently(text, QString());
    }
    std::printf("input events handled: %d\n", handled);

    const std::string& suffix = options.suffix;
    bench::Figure("burst_ms" + suffix, bench::Median(bench::CpuMs(burst[0])), "%.1f");
    bench::Figure("burst_one_search_ms" + suffix, bench::Median(bench::CpuMs(burst[1])), "%.1f");
    bench::Figure("burst_ratio" + suffix, burstRatio);
    bench::Figure("burst_searches" + suffix, burstSearches, "%.0f");
    bench::Figure("burst_from_first_key_ms" + suffix, fromFirstKeyMs, "%.1f");
    bench::Figure("first_screenful_ms" + suffix, bench::Median(bench::CpuMs(first[0])), "%.1f");
    bench::Figure("first_row_bare_ms" + suffix, bench::Median(bench::CpuMs(first[1])), "%.1f");
    bench::Figure("first_screenful_ratio" + suffix, firstRatio);
    bench::Figure("input_gap_ms" + suffix, bench::Median(gaps), "%.1f");
    bench::Figure("input_gap_worst_ms" + suffix, worstGap, "%.1f");
    return checksum == 42 ? 1 : 0;
}
