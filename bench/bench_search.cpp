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
    qint64 before = 0;
    qint64 after = 0;
    std::vector<bench::Contender> contenders{
        {"bare statement, today's schema+settings", [&] { before = bench::RunBare(untuned, rewritten); }, {}, {}},
        {"bare statement, tuned schema+settings", [&] { after = bench::RunBare(tuned, rewritten); }, {}, {}},
    };
    bench::Interleave(contenders, options.rounds);
    std::printf("statement: %s\nsame checksum of every cell: %s\n", qPrintable(statement), before == after ? "yes" : "NO");
    const double ratio = bench::Ratio(contenders[1], contenders[0], "ratio tuned/today");
    const std::string& suffix = options.suffix;
    bench::Figure("bare_today_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    bench::Figure("bare_tuned_ms" + suffix, bench::Median(bench::CpuMs(contenders[1])), "%.1f");
    bench::Figure("bare_tuned_ratio" + suffix, ratio);
    bench::Figure("bare_same_result" + suffix, before == after ? 1 : 0, "%.0f");
    sqlite3_close(untuned);
    sqlite3_close(tuned);
    return before == after ? 0 : 1;
}
