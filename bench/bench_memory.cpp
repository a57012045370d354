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
//   bench_memory [--rows 100000] [--rounds 2] [--kinds 0,5,37]

#include "benchsupport.h"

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
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

using common::SearchRunner;

// RssAnon of this process, in MB.
double rssAnonMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// What the allocator holds: handed out, and free but kept in its arenas (MB).
QString heapAccount()
{
    const struct mallinfo2 info = mallinfo2();
    return QStringLiteral("malloc in use %1 MB, free in arenas %2 MB, mapped %3 MB")
        .arg(double(info.uordblks + info.hblkhd) / 1048576.0, 0, 'f', 1)
        .arg(double(info.fordblks) / 1048576.0, 0, 'f', 1)
        .arg(double(info.hblkhd) / 1048576.0, 0, 'f', 1);
}

QLineEdit* searchText(QDialog& dialog)
{
    for (const char* name : {"txtFilter(0)", "txtMatNo", "txtNo"})
        if (auto* text = dialog.findChild<QLineEdit*>(QLatin1String(name));
            text && text->isVisible() && text->isEnabled())
            return text;
    return nullptr;
}

flexgrid::FlexGrid* searchGrid(QDialog& dialog)
{
    for (const char* name : {"VSG", "vsgRes"})
        if (auto* grid = dialog.findChild<flexgrid::FlexGrid*>(QLatin1String(name)))
            return grid;
    return nullptr;
}

struct Round {
    double before = 0, bound = 0, at2s = 0, last = 0;
    int rows = 0;
};

void measure(QDialog& dialog, int kind, int rounds, std::vector<Round>& out)
{
    SearchRunner::WaitUntilIdle();
    QLineEdit* text = searchText(dialog);
    flexgrid::FlexGrid* grid = searchGrid(dialog);
    if (!text || !grid) {
        std::printf("kind %d: no text box or grid found\n", kind);
        return;
    }
    std::printf("kind %d: dialog open, %d rows shown: RssAnon %.1f MB (%s)\n", kind, grid->Rows() - grid->FixedRows(),
                rssAnonMb(), qPrintable(heapAccount()));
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
        r.before = rssAnonMb();
        std::printf("  round %d: before %.1f MB (%s)\n", round + 1, r.before, qPrintable(heapAccount()));

        bench::SetSilently(text, QStringLiteral("x"));
        text->setCursorPosition(1);
        QTest::keyClick(text, Qt::Key_Backspace);
        SearchRunner::WaitUntilIdle();
        grid->viewport()->repaint();
        r.rows = grid->Rows() - grid->FixedRows();
        r.bound = rssAnonMb();
        std::printf("  round %d: %d rows bound %.1f MB (%s)\n", round + 1, r.rows, r.bound, qPrintable(heapAccount()));

        QElapsedTimer since;
        since.start();
        searchNothing();
        QStringList samples;
        for (int tick = 1; tick <= 30; ++tick) {
            while (since.elapsed() < tick * 100)
                QTest::qWait(int(std::max<qint64>(1, tick * 100 - since.elapsed())));
            const double now = rssAnonMb();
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

std::vector<int> kindsArgument(int argc, char** argv)
{
    std::vector<int> kinds;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--kinds") == 0)
            for (const QString& part : QString::fromLatin1(argv[i + 1]).split(QLatin1Char(',')))
                kinds.push_back(part.toInt());
    if (kinds.empty())
        kinds = {0, 5, 37};
    return kinds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("process started: RssAnon %.1f MB (%s)\n", rssAnonMb(), qPrintable(heapAccount()));
    const int rows = bench::IntArgument(argc, argv, "--rows", 100000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 2);
    const QString database =
        bench::KeptDemoDatabase(QStringLiteral("demo-%1.db").arg(rows), {rows, QDate(2026, 12, 13)});
    const std::string suffix = "_" + std::to_string(rows);

    common::SetToday(QDate(2026, 12, 13));
    auto* boxes = new forms::RecordingPresenter;
    forms::SetErrorPresenter(std::unique_ptr<forms::ErrorPresenter>(boxes));
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database);
    clsMain host;
    host.Connect(connection);
    std::printf("connected: RssAnon %.1f MB (%s)\n", rssAnonMb(), qPrintable(heapAccount()));

    for (const int kind : kindsArgument(argc, argv)) {
        if (!entry::OpensDialog(kind))
            continue;
        std::vector<Round> results;
        entry::SetDialogShownHook([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                measure(dialog, kind, rounds, results);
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
        }
    }
    return 0;
}
