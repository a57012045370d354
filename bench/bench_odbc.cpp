// OK through the ODBC path: the kind-0 dialog on the demo database through the SQLite ODBC
// driver, every row of the last month ticked, ResultTable timed and its round trips
// counted where the program meets the driver manager (odbccalls.h).
//
//   bench_odbc [--rows 100000] [--rounds 3]

#include "benchsupport.h"

#include "flexgrid/flexgrid.h"

#include "odbccalls.h"

#include <QApplication>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The options supply the database path, the number of rounds (3 unless given) and the suffix
    // added to each figure name.
    const bench::Options options(argc, argv, 3);
    const QString path = options.database;
    // The same dialog setup as the direct path, but with every statement going through the SQLite3
    // ODBC driver.
    bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("odbc:Driver=SQLite3;Database=") + path), false);
    dialog.Keystroke();
    dialog.TickEveryRow();
    flexgrid::FlexGrid& grid = *dialog.grid;
    // After TickEveryRow every data row is ticked, so this is also the number of keys ResultTable
    // must write.
    const long keys = grid.Rows() - grid.FixedRows();

    QString table;
    long roundTrips = 0;
    long autocommitChanges = 0;
    std::vector<bench::Contender> contenders{
        {"OK through ODBC: ResultTable",
         [&] {
             // The counters are cleared before each run, so the figures describe a single
             // ResultTable call.
             bench::odbccalls::Reset();
             table = dialog.control.ResultTable();
             roundTrips = bench::odbccalls::RoundTrips();
             autocommitChanges = bench::odbccalls::autocommit;
         },
         [&] {
             // The cleanup drops each run's table, so every round creates its table from scratch.
             if (!table.isEmpty())
                 dialog.connection->Execute(QStringLiteral("DROP TABLE ") + table);
             table.clear();
         },
         {}},
    };
    bench::Interleave(contenders, options.rounds);
    // Counts the rows in the table named by the last run.
    const int written = dialog.connection->Execute(QStringLiteral("SELECT * FROM ") + table)->RecordCount();
    // One round trip is allowed per thousand keys, rounded up, plus three: 100,000 keys give 103,
    // and 100,001 give 104.
    const long limit = long(std::ceil(keys / 1000.0)) + 3;
    std::printf("ticked keys N=%ld, rows written %d\nround trips (statements executed + commits): %ld "
                "(goal ⌈N/1000⌉+3 = %ld); autocommit switches (local to the SQLite driver): %ld\n",
                keys, written, roundTrips, limit, autocommitChanges);
    const std::string& suffix = options.suffix;
    bench::Figure("odbc_keys" + suffix, double(keys), "%.0f");
    bench::Figure("odbc_round_trips" + suffix, double(roundTrips), "%.0f");
    bench::Figure("odbc_round_trip_limit" + suffix, double(limit), "%.0f");
    bench::Figure("odbc_ok_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    // The exit code is 0 only when every ticked key was written and the round trips stayed within
    // the limit.
    return written == keys && roundTrips <= limit ? 0 : 1;
}
