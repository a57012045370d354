// The process's anonymous memory (RssAnon of /proc/self/status) around one large result, per
// dialog, opened as a host opens it (ShowBillSelect, today 2026-12-13) on the demo database
// with N records in every document table, its date boxes cleared:
//
// - before: a search that finds nothing has run and every earlier result has been freed;
// - bound: a key has searched the whole table and the grid holds every row;
// - after: a key has searched for nothing again, so the dialog dropped the whole result;
//   RssAnon is sampled every 100 ms for three seconds from that key on.
//
// Goal: two seconds after the drop, RssAnon is within 10 MB of `before`. Beside each figure
// the allocator's own account (mallinfo2): bytes handed out and bytes free but kept.
//
// Then `before` line by line (the main heap, each thread's malloc arena, the rest; SQLite's
// own allocations, mostly its page cache), against a peer: a plain Qt window (a text box above
// a QTableView of a QSqlQueryModel over the QSQLITE driver, the component's SQLite settings),
// in a process of its own, that has read the same statement to its end and dropped it.
//
//   bench_memory [--rows 100000] [--rounds 2] [--kinds 0,5,37]

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"
#include "common/searchrunner.h"
#include "common/today.h"
#include "entry/dispatch.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/clsmain.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

using common::SearchRunner;

// What the allocator holds: handed out, and free but kept in its arenas (MB).
QString heapAccount()
{
    const struct mallinfo2 info = mallinfo2();
    return QStringLiteral("malloc in use %1 MB, free in arenas %2 MB, mapped %3 MB")
        .arg(double(info.uordblks + info.hblkhd) / 1048576.0, 0, 'f', 1)
        .arg(double(info.fordblks) / 1048576.0, 0, 'f', 1)
        .arg(double(info.hblkhd) / 1048576.0, 0, 'f', 1);
}

// Resident anonymous memory by where it lies (MB): the main heap (the main thread's malloc
// arena), the 64 MB-aligned heaps of the other threads' arenas, and every other anonymous
// mapping (stacks, Qt's and the libraries' own maps); with SQLite's own allocations.
QString anonymousByPlace()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    double heap = 0, arenas = 0, other = 0;
    int arenaCount = 0;
    QStringList arenaSizes;
    enum { Heap, Arena, Other, File } place = File;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        const int dash = parts[0].indexOf('-');
        if (dash > 0 && !parts[0].endsWith(':')) {
            const quint64 start = parts[0].left(dash).toULongLong(nullptr, 16);
            const bool anonymous = parts.size() < 6;
            if (parts.size() >= 6 && parts[5] == "[heap]")
                place = Heap;
            else if (anonymous && (start & ((quint64(1) << 26) - 1)) == 0)
                place = Arena;
            else
                place = Other;
            continue;
        }
        if (line.startsWith("Anonymous:")) {
            const double mb = line.mid(10).trimmed().split(' ').first().toDouble() / 1024.0;
            if (place == Heap)
                heap += mb;
            else if (place == Arena && mb > 0) {
                arenas += mb;
                ++arenaCount;
                arenaSizes << QString::number(mb, 'f', 1);
            } else
                other += mb;
        }
    }
    return QStringLiteral("main heap %1 MB, %2 thread arenas %3 MB (%4), other anonymous %5 MB; SQLite's own "
                          "allocations %6 MB")
        .arg(heap, 0, 'f', 1)
        .arg(arenaCount)
        .arg(arenas, 0, 'f', 1)
        .arg(arenaSizes.join(QStringLiteral(" + ")))
        .arg(other, 0, 'f', 1)
        .arg(double(sqlite3_memory_used()) / 1048576.0, 0, 'f', 1);
}

// The peer, in this process (started as `bench_memory --peer DATABASE` with the statement on
// its standard input): a plain Qt window reads the statement to its end, shows it, drops it,
// and says what it holds then.
int runPeer(const QString& database)
{
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    const QString sql = QString::fromUtf8(input.readAll());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
    db.setDatabaseName(database);
    if (!db.open())
        std::printf("peer: %s\n", qPrintable(db.lastError().text()));
    {
        QSqlQuery settings(db);
        for (const char* setting : bench::kConnectionSettings)
            settings.exec(QLatin1String(setting));
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLineEdit;
    auto* view = new QTableView;
    layout->addWidget(text);
    layout->addWidget(view);
    QSqlQueryModel model;
    view->setModel(&model);
    window.resize(1000, 700);
    window.show();
    QTest::qWait(200);
    std::printf("PEER open %.1f\n", bench::RssAnonMb());
    model.setQuery(sql, db);
    while (model.canFetchMore())
        model.fetchMore();
    view->viewport()->repaint();
    std::printf("PEER bound %.1f %d\n", bench::RssAnonMb(), model.rowCount());
    model.clear();
    QTest::qWait(2500);
    std::printf("PEER before %.1f\n", bench::RssAnonMb());
    std::printf("PEER sqlite %.1f\n", double(sqlite3_memory_used()) / 1048576.0);
    std::printf("PEER places %s\n", qPrintable(anonymousByPlace()));
    std::fflush(stdout);
    return 0;
}

struct Round {
    double before = 0, bound = 0, at2s = 0, last = 0;
    int rows = 0;
};

// The statement traced last (SELECTs only), and the whole-table search's.
QString lastSelect, wholeTable;

void measure(QDialog& dialog, int kind, int rounds, std::vector<Round>& out)
{
    SearchRunner::WaitUntilIdle();
    QLineEdit* text = bench::SearchText(dialog);
    flexgrid::FlexGrid* grid = bench::SearchGrid(dialog);
    if (!text || !grid) {
        std::printf("kind %d: no text box or grid found\n", kind);
        return;
    }
    std::printf("kind %d: dialog open, %d rows shown: RssAnon %.1f MB (%s)\n", kind, grid->Rows() - grid->FixedRows(),
                bench::RssAnonMb(), qPrintable(heapAccount()));
    for (forms::NullableDateEdit* date : dialog.findChildren<forms::NullableDateEdit*>())
        if (date->isVisible() && date->isEnabled())
            date->SetValue(QDate());
    SearchRunner::WaitUntilIdle();
    // A text no record's field starts with: the search finds nothing.
    const auto searchNothing = [&] {
        text->setFocus();
        QTest::keyClick(text, Qt::Key_AsciiTilde);
        SearchRunner::WaitUntilIdle();
    };
    for (int round = 0; round < rounds; ++round) {
        bench::SetSilently(text, QString());
        searchNothing();
        QTest::qWait(2500);
        Round r;
        r.before = bench::RssAnonMb();
        std::printf("  round %d: before %.1f MB (%s)\n", round + 1, r.before, qPrintable(heapAccount()));

        bench::SetSilently(text, QStringLiteral("x"));
        text->setCursorPosition(1);
        lastSelect.clear();
        QTest::keyClick(text, Qt::Key_Backspace);
        SearchRunner::WaitUntilIdle();
        wholeTable = lastSelect;
        grid->viewport()->repaint();
        r.rows = grid->Rows() - grid->FixedRows();
        r.bound = bench::RssAnonMb();
        std::printf("  round %d: %d rows bound %.1f MB (%s)\n", round + 1, r.rows, r.bound, qPrintable(heapAccount()));

        QElapsedTimer since;
        since.start();
        searchNothing();
        QStringList samples;
        for (int tick = 1; tick <= 30; ++tick) {
            while (since.elapsed() < tick * 100)
                QTest::qWait(int(std::max<qint64>(1, tick * 100 - since.elapsed())));
            const double now = bench::RssAnonMb();
            samples << QString::number(now, 'f', 1);
            if (tick == 20)
                r.at2s = now;
            r.last = now;
        }
        std::printf("  round %d: dropped (%d rows left); RssAnon every 100 ms: %s\n", round + 1,
                    grid->Rows() - grid->FixedRows(), qPrintable(samples.join(QLatin1Char(' '))));
        std::printf("  round %d: after 2 s %.1f MB, %+.1f MB against before (%s)\n", round + 1, r.at2s,
                    r.at2s - r.before, qPrintable(heapAccount()));
        std::fflush(stdout);
        out.push_back(r);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(QString::fromLocal8Bit(argv[2]));
    std::printf("process started: RssAnon %.1f MB (%s)\n", bench::RssAnonMb(), qPrintable(heapAccount()));
    const int rows = bench::IntArgument(argc, argv, "--rows", 100000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 2);
    const QString database =
        bench::KeptDemoDatabase(QStringLiteral("demo-%1.db").arg(rows), {rows, QDate(2026, 12, 13)});
    const std::string suffix = "_" + std::to_string(rows);

    common::SetToday(QDate(2026, 12, 13));
    auto* boxes = new forms::RecordingPresenter;
    forms::SetErrorPresenter(std::unique_ptr<forms::ErrorPresenter>(boxes));
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database);
    connection->SetTraceSink([](const QString& sql) {
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && sql.size() > lastSelect.size())
            lastSelect = sql;
    });
    clsMain host;
    host.Connect(connection);
    std::printf("connected: RssAnon %.1f MB (%s)\n", bench::RssAnonMb(), qPrintable(heapAccount()));

    for (const int kind : bench::KindsArgument(argc, argv)) {
        if (!entry::OpensDialog(kind))
            continue;
        std::vector<Round> results;
        QString places;
        entry::SetDialogShownHook([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                measure(dialog, kind, rounds, results);
                // Before any row again: the whole result dropped, the nothing-found search bound.
                places = anonymousByPlace();
                dialog.close();
            });
        });
        host.ShowBillSelect(gBillType(kind));
        entry::SetDialogShownHook(nullptr);
        for (const forms::RecordingPresenter::Box& box : boxes->boxes)
            std::printf("kind %d: error box %s: %s\n", kind, qPrintable(box.caption), qPrintable(box.text));
        boxes->boxes.clear();
        double worst = 0;
        for (const Round& r : results)
            worst = std::max(worst, r.at2s - r.before);
        if (!results.empty()) {
            const Round& r = results.back();
            std::printf("kind %d: %d rows; RssAnon before %.1f MB, bound %.1f MB (%+.1f), 2 s after the drop %.1f MB "
                        "(%+.1f against before; worst round %+.1f; goal within 10 MB)\n",
                        kind, r.rows, r.before, r.bound, r.bound - r.before, r.at2s, r.at2s - r.before, worst);
            bench::Figure("kind" + std::to_string(kind) + "_kept_after_drop_mb" + suffix, worst, "%.1f");
            bench::Figure("kind" + std::to_string(kind) + "_bound_mb" + suffix, r.bound - r.before, "%.1f");
            std::printf("kind %d: before any row: %.1f MB: %s\n", kind, r.before, qPrintable(places));
            // The peer, on its own, with the same statement.
            QProcess peer;
            peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), database});
            peer.write(ado::tsql::RewriteForSqlite(wholeTable).toUtf8());
            peer.closeWriteChannel();
            peer.waitForFinished(-1);
            double peerBefore = 0, peerOpen = 0, peerSqlite = 0;
            for (const QByteArray& line : peer.readAllStandardOutput().split('\n')) {
                if (line.isEmpty())
                    continue;
                std::printf("kind %d: %s\n", kind, line.constData());
                if (line.startsWith("PEER before "))
                    peerBefore = line.mid(12).toDouble();
                else if (line.startsWith("PEER open "))
                    peerOpen = line.mid(10).toDouble();
                else if (line.startsWith("PEER sqlite "))
                    peerSqlite = line.mid(12).toDouble();
            }
            std::printf("kind %d: before any row, the dialog %.1f MB against the plain window %.1f MB: %+.1f MB "
                        "(goal within 30 MB)\n",
                        kind, r.before, peerBefore, r.before - peerBefore);
            bench::Figure("kind" + std::to_string(kind) + "_before_over_peer_mb" + suffix, r.before - peerBefore,
                          "%.1f");
            // The plain window's floor: what it holds open, and its page cache filled by the
            // read, as if it had given its dropped rows back.
            const double floor = peerOpen + peerSqlite;
            std::printf("kind %d: before any row, the dialog %.1f MB against the plain window's floor %.1f MB (open "
                        "%.1f + SQLite's own %.1f): %+.1f MB (goal within 30 MB)\n",
                        kind, r.before, floor, peerOpen, peerSqlite, r.before - floor);
            bench::Figure("kind" + std::to_string(kind) + "_before_over_peer_floor_mb" + suffix, r.before - floor,
                          "%.1f");
            std::fflush(stdout);
        }
    }
    return 0;
}
