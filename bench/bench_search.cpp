// The bare kind-0 keystroke statement on the same data before and after the tuning: today's
// schema (rowid tables, keys in separate indexes, no statistics) under SQLite's default
// settings, against the clustered, indexed and analysed demo schema under the settings the
// component's connection applies. Interleaved; the results must be the same.
//
//   bench_search [--rows 100000] [--rounds 7] [--whole 0|1]

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"

#include <QApplication>
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(argc, argv, 7);
    const QString tunedPath = options.database;
    const QString untunedPath = bench::UntunedCopy(tunedPath);

    QString statement;
    {
        bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("sqlite:") + tunedPath), options.whole);
        dialog.Keystroke();
        statement = dialog.LastSearch();
    }
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(statement).toUtf8();
    sqlite3* untuned = bench::OpenBare(untunedPath, false);
    sqlite3* tuned = bench::OpenBare(tunedPath, true);
    // The same with the memory map the connection once read through, for what doing without it costs.
    sqlite3* mapped = bench::OpenBare(tunedPath, true);
    sqlite3_exec(mapped, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    qint64 before = 0;
    qint64 after = 0;
    qint64 afterMapped = 0;
    std::vector<bench::Contender> contenders{
        {"bare statement, today's schema+settings", [&] { before = bench::RunBare(untuned, rewritten); }, {}, {}},
        {"bare statement, tuned schema+settings", [&] { after = bench::RunBare(tuned, rewritten); }, {}, {}},
        {"bare statement, tuned, read through a memory map",
         [&] { afterMapped = bench::RunBare(mapped, rewritten); },
         {},
         {}},
    };
    bench::Interleave(contenders, options.rounds);
    std::printf("statement: %s\nsame checksum of every cell: %s\n", qPrintable(statement),
                before == after && after == afterMapped ? "yes" : "NO");
    const double ratio = bench::Ratio(contenders[1], contenders[0], "ratio tuned/today");
    const double mapRatio = bench::Ratio(contenders[1], contenders[2], "ratio without/with the map");
    const std::string& suffix = options.suffix;
    bench::Figure("bare_today_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    bench::Figure("bare_tuned_ms" + suffix, bench::Median(bench::CpuMs(contenders[1])), "%.1f");
    bench::Figure("bare_tuned_ratio" + suffix, ratio);
    bench::Figure("bare_mapped_ms" + suffix, bench::Median(bench::CpuMs(contenders[2])), "%.1f");
    bench::Figure("bare_unmapped_over_mapped" + suffix, mapRatio);
    bench::Figure("bare_same_result" + suffix, before == after && after == afterMapped ? 1 : 0, "%.0f");
    sqlite3_close(untuned);
    sqlite3_close(tuned);
    sqlite3_close(mapped);
    return before == after && after == afterMapped ? 0 : 1;
}
