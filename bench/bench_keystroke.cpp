// One keystroke in txtFilter(0) of the production-material-return dialog (kind 0): from the
// key event to the repainted grid, exactly one search per keystroke, against a bare SQLite
// prepare/step/column loop over the same statement with the same settings, interleaved.
// Then the results read after ticking every row (ResultSQL), against one search.
//
//   bench_keystroke [--rows 100000] [--rounds 7] [--whole 0|1]
// --whole 1 clears the date window so the whole table is shown (the default from 1M rows).

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(argc, argv, 7);
    const QString path = options.database;
    bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("sqlite:") + path), options.whole);

    dialog.Keystroke();
    const QString statement = dialog.LastSearch();
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(statement).toUtf8();
    sqlite3* bare = bench::OpenBare(path, true);
    qint64 checksum = 0;
    int fewest = 1 << 30;
    int most = 0;

    std::vector<bench::Contender> contenders{
        {"keystroke to repainted grid",
         [&] {
             dialog.Keystroke();
             dialog.grid->viewport()->repaint();
             fewest = std::min(fewest, dialog.SearchesTraced());
             most = std::max(most, dialog.SearchesTraced());
         },
         {},
         {}},
        {"bare sqlite3 run of the same statement", [&] { checksum += bench::RunBare(bare, rewritten); }, {}, {}},
    };
    bench::Interleave(contenders, options.rounds);
    const int shown = dialog.grid->Rows() - dialog.grid->FixedRows();
    std::printf("statement: %s\nrows shown: %d\nsearches per timed keystroke: %d–%d\n", qPrintable(statement), shown,
                fewest, most);
    const double ratio = bench::Ratio(contenders[0], contenders[1], "ratio keystroke/bare");

    // Every row ticked, then the results read.
    dialog.TickEveryRow();
    QString resultSql;
    std::vector<bench::Contender> results{
        {"ResultSQL after select-all", [&] { resultSql = dialog.control.ResultSQL(); }, {}, {}}};
    bench::Interleave(results, options.rounds);
    const double readRatio = bench::Median(bench::CpuMs(results[0])) / bench::Median(bench::CpuMs(contenders[0]));
    std::printf("ResultSQL holds %lld keys; ratio results/one search: %.4f\n",
                static_cast<long long>(resultSql.isEmpty() ? 0 : resultSql.count(QLatin1Char(',')) + 1), readRatio);

    const std::string& suffix = options.suffix;
    bench::Figure("keystroke_rows_shown" + suffix, shown, "%.0f");
    bench::Figure("keystroke_searches" + suffix, fewest == most ? most : -1, "%.0f");
    bench::Figure("keystroke_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    bench::Figure("keystroke_bare_ms" + suffix, bench::Median(bench::CpuMs(contenders[1])), "%.1f");
    bench::Figure("keystroke_ratio" + suffix, ratio);
    bench::Figure("results_ms" + suffix, bench::Median(bench::CpuMs(results[0])), "%.1f");
    bench::Figure("results_ratio" + suffix, readRatio, "%.4f");
    sqlite3_close(bare);
    return checksum == 42 ? 1 : 0;
}
