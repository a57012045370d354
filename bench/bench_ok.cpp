// OK with every row of the kind-0 dialog ticked (100,000 keys by default): ResultSQL writes
// the quoted key list and ResultTable makes the result temp table and fills it, reading the
// ticks once as OK does, against the bare loop the fill cannot beat, one prepared INSERT
// bound per key in one transaction on an SQLite handle with the same settings and the same
// table. Interleaved.
//
//   bench_ok [--rows 100000] [--rounds 7]

#include "benchsupport.h"

#include "ado/tsql/tsqlrewriter.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

void exec(sqlite3* db, const QString& sql)
{
    // Anything other than SQLITE_OK throws with the handle's error message.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(argc, argv, 7);
    const QString path = options.database;
    bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("sqlite:") + path), true);
    dialog.Keystroke();
    dialog.TickEveryRow();
    flexgrid::FlexGrid& grid = *dialog.grid;

    // The bare loop's keys, read once beforehand.
    std::vector<QByteArray> keys;
    // The keys are read, trimmed and encoded before any timing, so the bare loop is measured
    // without the cost of reading the grid.
    const int keyColumn = grid.ColIndex(QStringLiteral("m_Back_No"));
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        keys.push_back(grid.TextMatrix(row, keyColumn).trimmed().toUtf8());

    QString table;
    QString resultSql;
    const auto dropTable = [&] {
        if (!table.isEmpty())
            dialog.connection->Execute(QStringLiteral("DROP TABLE ") + table);
        table.clear();
    };
    sqlite3* bare = bench::OpenBare(path, true);
    // The create, insert and drop texts go through the same T-SQL rewrite, so the bare table gets
    // the SQLite name and column type that this text maps to.
    const QString bareTable = QStringLiteral("##B0000000001");
    const QByteArray create =
        ado::tsql::RewriteForSqlite(QStringLiteral("CREATE TABLE %1([m_Back_No] Varchar(30))").arg(bareTable)).toUtf8();
    const QByteArray insert =
        ado::tsql::RewriteForSqlite(QStringLiteral("INSERT INTO %1([m_Back_No]) VALUES(?)").arg(bareTable)).toUtf8();
    const QByteArray drop = ado::tsql::RewriteForSqlite(QStringLiteral("DROP TABLE ") + bareTable).toUtf8();
    // Tracks whether the bare table exists, so its cleanup drops it only after a create has
    // succeeded.
    bool bareExists = false;

    std::vector<bench::Contender> contenders{
        {"OK: ResultSQL + ResultTable",
         [&] {
             const auto sameKeys = dialog.control.ShareTickedKeys();
             resultSql = dialog.control.ResultSQL();
             table = dialog.control.ResultTable();
         },
         dropTable,
         {}},
        {"bare prepared-insert loop",
         [&] {
             // Each bare run creates the table, opens one transaction, steps a single prepared
             // insert once per key and commits.
             exec(bare, QString::fromUtf8(create));
             bareExists = true;
             exec(bare, QStringLiteral("BEGIN"));
             sqlite3_stmt* statement = nullptr;
             sqlite3_prepare_v2(bare, insert.constData(), int(insert.size()), &statement, nullptr);
             for (const QByteArray& key : keys) {
                 // SQLITE_STATIC avoids a copy; this is allowed because the keys vector outlives
                 // the statement and is never changed during the loop.
                 sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                 // A successful insert returns SQLITE_DONE; any other code throws.
                 if (sqlite3_step(statement) != SQLITE_DONE)
                     throw std::runtime_error(sqlite3_errmsg(bare));
                 // The reset lets the statement run again; the next bind replaces the key.
                 sqlite3_reset(statement);
             }
             sqlite3_finalize(statement);
             exec(bare, QStringLiteral("COMMIT"));
         },
         [&] {
             // Without the flag, a cleanup with no table behind it would make exec throw on the
             // missing table.
             if (bareExists)
                 exec(bare, QString::fromUtf8(drop));
             bareExists = false;
         },
         {}},
    };
    bench::Interleave(contenders, options.rounds);
    const int written = dialog.connection->Execute(QStringLiteral("SELECT * FROM ") + table)->RecordCount();
    // Counts the separators between quoted keys and adds one: 'a','b','c' has two separators, so
    // three keys; an empty ResultSQL counts as none.
    const qsizetype listed = resultSql.isEmpty() ? 0 : resultSql.count(QStringLiteral("','")) + 1;
    std::printf("ticked keys: %zu; in ResultSQL: %lld; rows in %s: %d\n", keys.size(), qlonglong(listed),
                qPrintable(table), written);
    // The ratio is the OK path's time over the bare loop's, so 1.0 would mean the fill matches the
    // loop it cannot beat.
    const double ratio = bench::Ratio(contenders[0], contenders[1], "ratio OK/bare loop");
    const std::string& suffix = options.suffix;
    bench::Figure("ok_keys" + suffix, double(keys.size()), "%.0f");
    bench::Figure("ok_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    bench::Figure("ok_bare_ms" + suffix, bench::Median(bench::CpuMs(contenders[1])), "%.1f");
    bench::Figure("ok_ratio" + suffix, ratio);
    sqlite3_close(bare);
    // The exit code is 0 only when the table rows and the keys listed in ResultSQL both equal the
    // number of ticked keys.
    return written == int(keys.size()) && listed == qsizetype(keys.size()) ? 0 : 1;
}
