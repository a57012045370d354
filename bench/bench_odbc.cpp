// OK through the ODBC path: the kind-0 dialog on the demo database through the SQLite ODBC
// driver, every row of the last month ticked, ResultTable timed and its round trips
// counted. The calls that reach the driver manager are counted here, by defining them in
// this program (which exports them) and passing each on to unixODBC's own.
//
//   bench_odbc [--rows 100000] [--rounds 3]

#include "benchsupport.h"

#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

namespace {
long g_execDirect = 0;
long g_execute = 0;
long g_endTran = 0;
long g_autocommit = 0;

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" {
SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    static const auto real = next<SQLRETURN (*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER)>("SQLExecDirectW");
    ++g_execDirect;
    return real(statement, text, length);
}
SQLRETURN SQL_API SQLExecute(SQLHSTMT statement)
{
    static const auto real = next<SQLRETURN (*)(SQLHSTMT)>("SQLExecute");
    ++g_execute;
    return real(statement);
}
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion)
{
    static const auto real = next<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT)>("SQLEndTran");
    ++g_endTran;
    return real(type, handle, completion);
}
SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    static const auto real = next<SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetConnectAttrW");
    if (attribute == SQL_ATTR_AUTOCOMMIT)
        ++g_autocommit;
    return real(connection, attribute, value, length);
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(argc, argv, 3);
    const QString path = options.database;
    bench::KindZeroControl dialog(ado::OpenConnection(QStringLiteral("odbc:Driver=SQLite3;Database=") + path), false);
    dialog.Keystroke();
    dialog.TickEveryRow();
    flexgrid::FlexGrid& grid = *dialog.grid;
    const long keys = grid.Rows() - grid.FixedRows();

    QString table;
    long roundTrips = 0;
    long autocommitChanges = 0;
    std::vector<bench::Contender> contenders{
        {"OK through ODBC: ResultTable",
         [&] {
             g_execDirect = g_execute = g_endTran = g_autocommit = 0;
             table = dialog.control.ResultTable();
             roundTrips = g_execDirect + g_execute + g_endTran;
             autocommitChanges = g_autocommit;
         },
         [&] {
             if (!table.isEmpty())
                 dialog.connection->Execute(QStringLiteral("DROP TABLE ") + table);
             table.clear();
         },
         {}},
    };
    bench::Interleave(contenders, options.rounds);
    const int written = dialog.connection->Execute(QStringLiteral("SELECT * FROM ") + table)->RecordCount();
    const long limit = long(std::ceil(keys / 1000.0)) + 3;
    std::printf("ticked keys N=%ld, rows written %d\nround trips (statements executed + commits): %ld "
                "(goal ⌈N/1000⌉+3 = %ld); autocommit switches (local to the SQLite driver): %ld\n",
                keys, written, roundTrips, limit, autocommitChanges);
    const std::string& suffix = options.suffix;
    bench::Figure("odbc_keys" + suffix, double(keys), "%.0f");
    bench::Figure("odbc_round_trips" + suffix, double(roundTrips), "%.0f");
    bench::Figure("odbc_round_trip_limit" + suffix, double(limit), "%.0f");
    bench::Figure("odbc_ok_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    return written == keys && roundTrips <= limit ? 0 : 1;
}
