// The kind-0 bill search (production material returns) over a generated demo database,
// once through the ado layer (Execute → Recordset) and once through a bare SQLite
// prepare/step/column loop on the same rewritten statement, in the same process.
// After the benchmarks it prints the ratio of the two and the Recordset's memory.

#include "ado/connection.h"
#include "ado/tsql/tsqlrewriter.h"
#include "demodatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
const QDate kToday(2026, 12, 13);

const char* const kBackHead =
    "SELECT IsSelected=CAST(0 AS Bit) ,A.m_Back_No,A.HandNo,A.CreateDate,A.Store_ID,B.Name "
    " ,A.WorkShop,A.Prod_No,C.Goods_No,D.Goods_Name,A.CreateUser  ,A.Posted,A.PostedDate,A.Remark FROM m_Back A "
    " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID  LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd  "
    " GROUP BY Prod_No) C ON A.Prod_No=C.Prod_No  LEFT JOIN Goods D ON C.Goods_No=D.Goods_No ";

// The statement the search control issues for a date range on CreateDate (the to-date
// covers its whole day).
QString searchStatement(const QDate& from, const QDate& to)
{
    return QString::fromUtf8(kBackHead) + QStringLiteral(" WHERE 1=1 ")
        + QStringLiteral(" AND (A.[CreateDate] >= '%1')").arg(from.toString(Qt::ISODate))
        + QStringLiteral(" AND (A.[CreateDate] < '%1')").arg(to.addDays(1).toString(Qt::ISODate))
        + QStringLiteral(" ORDER BY A.m_Back_No DESC");
}

// The search as the control starts it (last month) and one that lists every bill.
const QString kLastMonth = searchStatement(kToday.addMonths(-1), kToday);
const QString kAllBills = searchStatement(QDate(1900, 1, 1), kToday);

struct Database {
    QTemporaryDir dir;
    QString path;
    Database()
    {
        path = dir.filePath(QStringLiteral("bench.db"));
        demo::DemoOptions options;
        options.rows = kRows;
        options.today = kToday;
        demo::MakeDemoDatabase(path, options);
    }
};

Database& database()
{
    static Database db;
    return db;
}

ado::RecordsetPtr searchThroughAdo(ado::Connection& connection, const QString& sql)
{
    return connection.Execute(sql);
}

// Reads every cell as the Recordset fill does, without keeping it; returns rows read.
qint64 searchBare(sqlite3* db, const QByteArray& sql, qint64& checksum)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c)
        checksum += sqlite3_column_decltype(statement, c) != nullptr;
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                checksum += sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                checksum += qint64(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT:
                checksum += sqlite3_column_bytes(statement, c) + (sqlite3_column_text(statement, c) != nullptr);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

sqlite3* openBare()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

void BM_SearchAdo(benchmark::State& state, const QString* sql)
{
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database().path);
    qint64 rows = 0;
    for (auto _ : state) {
        ado::RecordsetPtr records = searchThroughAdo(*connection, *sql);
        rows = records->RecordCount();
        benchmark::DoNotOptimize(records);
    }
    state.counters["rows"] = double(rows);
}

void BM_SearchBare(benchmark::State& state, const QString* sql)
{
    sqlite3* db = openBare();
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(*sql).toUtf8();
    qint64 rows = 0;
    qint64 checksum = 0;
    for (auto _ : state) {
        rows = searchBare(db, rewritten, checksum);
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["rows"] = double(rows);
    sqlite3_close(db);
}

BENCHMARK_CAPTURE(BM_SearchAdo, LastMonth, &kLastMonth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBare, LastMonth, &kLastMonth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAdo, AllBills, &kAllBills)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBare, AllBills, &kAllBills)->Unit(benchmark::kMillisecond);

// Best of several runs of each way, for the summary line.
template<typename F>
double bestMilliseconds(F run)
{
    double best = 1e300;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void printSummary(const char* label, const QString& sql)
{
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database().path);
    sqlite3* db = openBare();
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(sql).toUtf8();
    qint64 checksum = 0;
    ado::RecordsetPtr records;
    const double ado = bestMilliseconds([&] { records = searchThroughAdo(*connection, sql); });
    const double bare = bestMilliseconds([&] { searchBare(db, rewritten, checksum); });
    sqlite3_close(db);
    std::printf("%-10s rows=%d  ado=%.2f ms  bare=%.2f ms  ratio ado/bare=%.3f  Recordset::MemoryBytes=%lld "
                "(%.1f bytes/row)\n",
                label, records->RecordCount(), ado, bare, ado / bare, static_cast<long long>(records->MemoryBytes()),
                records->RecordCount() > 0 ? double(records->MemoryBytes()) / records->RecordCount() : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    database(); // generate before timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary("LastMonth", kLastMonth);
    printSummary("AllBills", kAllBills);
    return 0;
}
