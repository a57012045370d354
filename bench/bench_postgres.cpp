// The kind-0 dialog on a PostgreSQL server through psqlODBC, against what the server and the
// driver do alone, on the same server, interleaved:
//
// - first screenful: a key until the grid has painted its first screenful (every bill: both
//   dates cleared), against the server's own time to the first row of the same statement
//   through a cursor (libpq: BEGIN; DECLARE ... CURSOR; FETCH 1, one round trip), and the
//   bare driver's time to its first row with the fetch-in-blocks setting the component
//   gives it.
// - cancel: a search of every bill running on the server, the newer key typed while the
//   server still computes the first row, or while the rows stream in; from that key until
//   the connection is usable again (the newer search's statement goes to the driver).
// - whole search: a key until the grid holds the whole result (last month), against the
//   same statement bare through the driver, every cell read.
// - OK: every row of the last month ticked, ResultTable: its round trips (counted at the
//   driver manager, and on the wire as requests) and its time against the driver's bare
//   batched insert: the same CREATE and multi-row INSERT texts on a connection of its own,
//   in one transaction.
//
// CPU time is this process's plus that of the server process serving the contender's
// connection (/proc/PID/schedstat); wall time is printed beside it, and the ratios of both
// are printed, never mixed. The server comes from QIV_PG_URL (scripts/with-postgres sets
// it); without it the program says so and ends. The demo with --rows bills is written by
// `billselect --make-demo` into a database of its own on that server (qivbench_ROWS, kept
// and reused once written completely); QIV_PG_BILLSELECT names billselect (default:
// the one next to bench/ in the build folder).
//
//   bench_postgres [--rows 100000] [--rounds 5] [--only first|cancel|whole|ok] [--cancel-after 50] [--fetch N]

#include "benchsupport.h"

#include "ado/connectionstring.h"
#include "ado/odbc/odbcconnection.h"
#include "ado/tsql/tsqlrewriter.h"
#include "ado/tsql/tsqltoken.h"
#include "common/searchrunner.h"
#include "flexgrid/flexgrid.h"
#include "odbccalls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

using common::SearchRunner;
namespace calls = bench::odbccalls;

// --- the server ------------------------------------------------------------------------------

QString attribute(const QString& connectionString, const char* key)
{
    for (const ado::ConnectionAttribute& a : ado::ParseConnectionString(connectionString))
        if (a.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return a.value;
    return {};
}

// The URL with another database.
QString withDatabase(const QString& url, const QString& database)
{
    QString result = url;
    const std::vector<ado::ConnectionAttribute> attributes = ado::ParseConnectionString(url, 5);
    for (auto a = attributes.rbegin(); a != attributes.rend(); ++a)
        if (a->key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) {
            result.replace(a->from, a->to - a->from, database);
            return result;
        }
    return result + QStringLiteral(";Database=") + database;
}

QByteArray conninfo(const QString& url)
{
    const QString odbc = url.mid(5);
    const auto quoted = [](QString value) {
        value.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    QStringList parts;
    const std::pair<const char*, const char*> keys[] = {
        {"Server", "host"}, {"Port", "port"}, {"Database", "dbname"}, {"UID", "user"}, {"PWD", "password"}};
    for (const auto& [odbcKey, pqKey] : keys) {
        const QString value = attribute(odbc, odbcKey);
        if (!value.isEmpty())
            parts << QLatin1String(pqKey) + QLatin1Char('=') + quoted(value);
    }
    return parts.join(QLatin1Char(' ')).toUtf8();
}

class Pq {
public:
    explicit Pq(const QString& url) : m_conn(PQconnectdb(conninfo(url).constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(m_conn));
    }
    ~Pq() { PQfinish(m_conn); }
    Pq(const Pq&) = delete;
    Pq& operator=(const Pq&) = delete;

    // Runs a text (one or more statements, one round trip); the last result's first cell.
    QString exec(const QByteArray& sql, bool mayFail = false)
    {
        PGresult* result = PQexec(m_conn, sql.constData());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            if (mayFail)
                return QStringLiteral("<failed>");
            throw std::runtime_error("libpq: " + message + " in " + sql.left(200).toStdString());
        }
        QString first;
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            first = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        return first;
    }
    int backend() { return exec("SELECT pg_backend_pid()").toInt(); }

private:
    PGconn* m_conn;
};

// CPU milliseconds a process has run so far (its first field: nanoseconds on a CPU); 0 when
// it cannot be read, which is said once.
double processCpuMs(int pid)
{
    QFile file(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        static bool said = false;
        if (!said)
            std::printf("note: cannot read /proc/%d/schedstat: CPU times leave the server out\n", pid);
        said = true;
        return 0;
    }
    return file.readAll().split(' ').value(0).toDouble() / 1e6;
}

std::function<double()> serverCpu(int pid)
{
    return [pid] { return processCpuMs(pid); };
}

int backendOf(ado::Connection& connection)
{
    return connection.Execute(QStringLiteral("SELECT pg_backend_pid()"))->Text(0, 0).toInt();
}

// --- the bare driver ---------------------------------------------------------------------------

SQLWCHAR* wide(const QString& text) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16())); }

// A connection of its own through the driver manager, with the settings the component gives
// psqlODBC (fetch in blocks through a cursor, booleans as bits).
class BareOdbc {
public:
    explicit BareOdbc(const QString& url)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        // The settings the connection adds when the URL names none of its own.
        QString text = url.mid(5) + QStringLiteral(";UseDeclareFetch=1;BoolsAsChar=0");
        if (attribute(url.mid(5), "Fetch").isEmpty())
            text += QStringLiteral(";Fetch=%1").arg(ado::OdbcConnection::kFetchBlockRows);
        check(SQLDriverConnectW(m_dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, m_dbc);
        m_backend = firstCell(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    }
    ~BareOdbc()
    {
        close();
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    int backend() const { return m_backend; }

    // Executes a statement and reads its first row (every cell as text); the cursor stays
    // open until close().
    qint64 firstRow(const QString& sql)
    {
        start(sql);
        return SQLFetch(m_stmt) == SQL_SUCCESS ? readRow() : 0;
    }
    // Executes a statement and reads every cell of every row as text.
    qint64 all(const QString& sql)
    {
        start(sql);
        qint64 sum = 0;
        SQLRETURN rc;
        while (SQL_SUCCEEDED(rc = SQLFetch(m_stmt)))
            sum += readRow();
        if (rc != SQL_NO_DATA)
            check(rc, SQL_HANDLE_STMT, m_stmt);
        close();
        return sum;
    }
    // Statements in one transaction, committed.
    void inTransaction(const QStringList& statements)
    {
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        for (const QString& sql : statements) {
            start(sql);
            close();
        }
        check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_HANDLE_DBC, m_dbc);
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    void run(const QString& sql)
    {
        start(sql);
        close();
    }
    QString firstCell(const QString& sql)
    {
        start(sql);
        QString value;
        if (SQLFetch(m_stmt) == SQL_SUCCESS) {
            SQLWCHAR buffer[256];
            SQLLEN indicator = 0;
            SQLGetData(m_stmt, 1, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (indicator > 0)
                value = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), indicator / 2);
        }
        close();
        return value;
    }
    void close()
    {
        if (m_stmt != SQL_NULL_HANDLE) {
            SQLFreeStmt(m_stmt, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
            m_stmt = SQL_NULL_HANDLE;
        }
    }

private:
    void start(const QString& sql)
    {
        close();
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
        const SQLRETURN rc = SQLExecDirectW(m_stmt, wide(sql), SQLINTEGER(sql.size()));
        if (rc != SQL_NO_DATA)
            check(rc, SQL_HANDLE_STMT, m_stmt);
        m_columns = 0;
        SQLNumResultCols(m_stmt, &m_columns);
    }
    qint64 readRow()
    {
        qint64 sum = 0;
        for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(m_columns); ++column) {
            SQLLEN indicator = 0;
            check(SQLGetData(m_stmt, column, SQL_C_WCHAR, m_cell, sizeof m_cell, &indicator), SQL_HANDLE_STMT, m_stmt);
            sum += indicator;
        }
        return sum;
    }
    static void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle)
    {
        if (SQL_SUCCEEDED(rc))
            return;
        SQLWCHAR state[6] = {}, message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRecW(type, handle, 1, state, &native, message, 1024, &length);
        throw std::runtime_error(
            "bare ODBC: "
            + QString::fromUtf16(reinterpret_cast<const char16_t*>(message), std::min<int>(length, 1023))
                  .toStdString());
    }

    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    SQLHSTMT m_stmt = SQL_NULL_HANDLE;
    SQLSMALLINT m_columns = 0;
    int m_backend = 0;
    SQLWCHAR m_cell[4096];
};

// --- the dialog ---------------------------------------------------------------------------------

void dropRead(flexgrid::FlexGrid* grid)
{
    if (const ado::RecordsetPtr rows = grid->DataSource())
        rows->Cancel();
    SearchRunner::WaitUntilIdle();
}

int rowsShown(flexgrid::FlexGrid* grid) { return grid->Rows() - grid->FixedRows(); }

// Handles events until `done` or the time is up; false when the time ran out.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    const long long until = calls::NowNs() + qint64(ms) * 1000000;
    while (!done()) {
        if (calls::NowNs() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Writes the demo into a database of its own on the server unless it is there already.
QString benchDatabase(const QString& url, int rows)
{
    const QString name = QStringLiteral("qivbench_%1").arg(rows);
    const QString benchUrl = withDatabase(url, name);
    Pq admin(url);
    if (admin.exec("SELECT COUNT(*) FROM pg_database WHERE datname='" + name.toUtf8() + "'") == QLatin1String("1")) {
        Pq bench(benchUrl);
        if (bench.exec("SELECT bills FROM bench_demo_written", true) == QString::number(rows)) {
            std::printf("demo with %d bills found in %s\n", rows, qPrintable(name));
            return benchUrl;
        }
    }
    admin.exec("DROP DATABASE IF EXISTS " + name.toUtf8());
    admin.exec("CREATE DATABASE " + name.toUtf8());
    QString billselect = qEnvironmentVariable("QIV_PG_BILLSELECT");
    if (billselect.isEmpty())
        billselect = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../billselect"));
    std::printf("writing the demo with %d bills into %s (%s --make-demo)...\n", rows, qPrintable(name),
                qPrintable(billselect));
    std::fflush(stdout);
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    // Writing takes statements longer than the default limit of 5 s (on a loaded machine).
    const QString writeUrl = benchUrl + QStringLiteral(";busy_timeout=600000");
    const bench::Timing took = bench::Measure([&] {
        make.start(billselect, {QStringLiteral("--make-demo"), writeUrl, QStringLiteral("--rows"),
                                QString::number(rows), QStringLiteral("--today"), QStringLiteral("2026-12-13")});
        make.waitForFinished(-1);
    });
    if (make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        throw std::runtime_error("billselect --make-demo failed");
    std::printf("demo written in %.1f s\n", took.wallMs / 1000);
    Pq bench(benchUrl);
    bench.exec("VACUUM ANALYZE");
    bench.exec("CREATE TABLE bench_demo_written AS SELECT " + QByteArray::number(rows) + " AS bills");
    return benchUrl;
}

double median(const std::vector<double>& values) { return bench::Median(values); }

double maximum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    const QString url = qEnvironmentVariable("QIV_PG_URL");
    if (url.isEmpty()) {
        std::printf("bench_postgres: skipped: QIV_PG_URL is not set (run it as scripts/with-postgres "
                    "build/bench/bench_postgres)\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    calls::MarkMainThread();
    const int rows = bench::IntArgument(argc, argv, "--rows", 100000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 5);
    const std::string suffix = "_" + std::to_string(rows);
    // --only first|cancel|whole|ok runs one part (to look at it closely); figures need all.
    QString only;
    for (int i = 1; i + 1 < argc; ++i)
        if (QLatin1String(argv[i]) == QLatin1String("--only"))
            only = QString::fromLatin1(argv[i + 1]);
    const auto part = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    int failures = 0;
    const auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::printf("CHECK FAILED: %s\n", what);
            ++failures;
        }
    };

    QString benchUrl = benchDatabase(url, rows);
    // Another block size for both the dialog and the bare driver (to weigh the setting).
    if (const int fetch = bench::IntArgument(argc, argv, "--fetch", 0); fetch > 0)
        benchUrl += QStringLiteral(";Fetch=%1").arg(fetch);
    BareOdbc bare(benchUrl);
    Pq pq(benchUrl);
    const int pqBackend = pq.backend();

    // --- first screenful, every bill ------------------------------------------------------------
    double firstRatio = 0, firstWallRatio = 0, firstBareRatio = 0;
    double firstMs = 0, firstPqMs = 0, firstBareMs = 0;
    std::vector<double> cancelComputing, cancelStreaming, cancelCallMs;
    int computingRounds = 0;
    {
        bench::KindZeroControl dialog(ado::OpenConnection(benchUrl), true);
        const int backend = backendOf(*dialog.connection);
        QLineEdit* text = dialog.text;
        flexgrid::FlexGrid* grid = dialog.grid;
        dialog.Keystroke();
        const int everyBill = rowsShown(grid);
        const QString statement = ado::tsql::RewriteForPostgres(dialog.LastSearch());
        std::printf("statement on the server: %s\nrows: %d\n", qPrintable(statement), everyBill);
        bool cursorOpen = false;
        int shownFirst = 0;
        qint64 checksum = 0;
        std::vector<bench::Contender> first{
            {"key to first screenful painted",
             [&] {
                 QTest::keyClick(text, Qt::Key_T);
                 grid->viewport()->repaint();
                 shownFirst = rowsShown(grid);
             },
             [&] {
                 dropRead(grid);
                 bench::SetSilently(text, QString());
             },
             {},
             serverCpu(backend)},
            {"server: cursor to its first row (libpq)",
             [&] {
                 checksum +=
                     pq.exec("BEGIN; DECLARE q NO SCROLL CURSOR FOR " + statement.toUtf8() + "; FETCH 1 FROM q").size();
                 cursorOpen = true;
             },
             [&] {
                 // The dialog's read of the round before goes on in the background otherwise.
                 dropRead(grid);
                 if (cursorOpen)
                     pq.exec("COMMIT");
                 cursorOpen = false;
             },
             {},
             serverCpu(pqBackend)},
            {"bare driver to its first row",
             [&] { checksum += bare.firstRow(statement); },
             [&] {
                 dropRead(grid);
                 bare.close();
             },
             {},
             serverCpu(bare.backend())},
        };
        if (part("first"))
            bench::Interleave(first, rounds);
        if (cursorOpen)
            pq.exec("COMMIT");
        bare.close();
        std::printf("rows shown at the first paint: %d of %d\n", shownFirst, everyBill);
        expect(!part("first") || (shownFirst > 0 && shownFirst < everyBill),
               "the first screenful is painted before the whole result");
        firstRatio = bench::Ratio(first[0], first[1], "cpu: first screenful/server's first row");
        firstWallRatio = bench::WallRatio(first[0], first[1], "wall: first screenful/server's first row");
        firstBareRatio = bench::Ratio(first[0], first[2], "cpu: first screenful/bare driver's first row");
        bench::WallRatio(first[0], first[2], "wall: first screenful/bare driver's first row");
        bench::Ratio(first[2], first[1], "cpu: bare driver's/server's first row");
        firstMs = median(bench::CpuMs(first[0]));
        firstPqMs = median(bench::CpuMs(first[1]));
        firstBareMs = median(bench::CpuMs(first[2]));

        // --- cancel: the newer key while the server computes, and while rows stream in -------------
        // While the server computes, the GUI thread waits for the first screenful in an event
        // loop of its own, where typing is handled: the newer key is sent from a timer there,
        // a while after the statement went to the driver. While rows stream in, the first
        // screenful is shown and the key comes as any other.
        const int cancelAfterMs = bench::IntArgument(argc, argv, "--cancel-after", 50);
        for (int round = 0; round < (part("cancel") ? rounds : 0); ++round) {
            for (const bool streaming : {false, true}) {
                dropRead(grid);
                bench::SetSilently(text, QString());
                calls::Reset();
                long long key = 0;
                bool computing = false;
                QTimer poll;
                long long enteredAt = 0;
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    if (enteredAt == 0 && calls::execDirect > 0)
                        enteredAt = calls::NowNs();
                    if (enteredAt == 0 || calls::NowNs() - enteredAt < qint64(cancelAfterMs) * 1000000)
                        return;
                    poll.stop();
                    computing = calls::execsInDriver > 0;
                    calls::Reset();
                    key = calls::NowNs();
                    bench::TypeKey(text, QLatin1Char('l'));
                });
                if (!streaming)
                    poll.start(1);
                QTest::keyClick(text, Qt::Key_T);
                if (streaming) {
                    calls::Reset();
                    key = calls::NowNs();
                    QTest::keyClick(text, Qt::Key_L);
                }
                if (!waitFor([&] { return calls::execDirect > 0; }))
                    throw std::runtime_error("the newer search never reached the driver");
                const std::vector<calls::Entered> entered = calls::EnteredSinceReset();
                const double ms = double(entered.front().ns - key) / 1e6;
                const double cancelCall = double(calls::longestMainThreadCancelNs) / 1e6;
                cancelCallMs.push_back(cancelCall);
                const long guiCancels = calls::mainThreadCancels;
                SearchRunner::WaitUntilIdle();
                if (qEnvironmentVariableIsSet("BENCH_PG_SHOW"))
                    for (const calls::Entered& e : calls::EnteredSinceReset())
                        std::printf("  +%.1f ms %s %s\n", double(e.ns - key) / 1e6, e.mainThread ? "gui" : "reader",
                                    qPrintable(e.text));
                expect(dialog.LastSearch().contains(QLatin1String("%tl%"), Qt::CaseInsensitive),
                       "the newer search ran");
                expect(rowsShown(grid) > 0, "the newer search's rows are shown");
                if (streaming) {
                    cancelStreaming.push_back(ms);
                } else {
                    cancelComputing.push_back(ms);
                    computingRounds += computing ? 1 : 0;
                }
                std::printf("cancel round %d, %s: %.1f ms (SQLCancel on the GUI thread: %ld, the longest %.1f ms)%s\n",
                            round, streaming ? "while rows stream in" : "while the server computes", ms, guiCancels,
                            cancelCall, !streaming && !computing ? " [the first rows had already come]" : "");
            }
        }
        expect(backendOf(*dialog.connection) == backend, "the connection is the same session after the cancels");
        dropRead(grid);
    }

    // --- whole search, last month ------------------------------------------------------------------
    bench::KindZeroControl dialog(ado::OpenConnection(benchUrl), false);
    const int backend = backendOf(*dialog.connection);
    dialog.Keystroke();
    const QString statement = ado::tsql::RewriteForPostgres(dialog.LastSearch());
    qint64 checksum = 0;
    int fewest = 1 << 30, most = 0;
    std::vector<bench::Contender> whole{
        {"key to whole result, grid repainted",
         [&] {
             dialog.Keystroke();
             dialog.grid->viewport()->repaint();
             fewest = std::min(fewest, dialog.SearchesTraced());
             most = std::max(most, dialog.SearchesTraced());
         },
         {},
         {},
         serverCpu(backend)},
        {"bare driver: the statement, every cell",
         [&] { checksum += bare.all(statement); },
         {},
         {},
         serverCpu(bare.backend())},
    };
    if (part("whole"))
        bench::Interleave(whole, rounds);
    const int shown = rowsShown(dialog.grid);
    std::printf("rows: %d; searches per key: %d–%d\n", shown, fewest, most);
    const double wholeRatio = bench::Ratio(whole[0], whole[1], "cpu: whole search/bare driver");
    const double wholeWallRatio = bench::WallRatio(whole[0], whole[1], "wall: whole search/bare driver");
    expect(fewest == 1 && most == 1, "one search per key");

    // --- OK with every row ticked ---------------------------------------------------------------------
    dialog.TickEveryRow();
    const long keys = rowsShown(dialog.grid);
    QString table;
    const auto dropTable = [&] {
        if (!table.isEmpty())
            dialog.connection->Execute(QStringLiteral("DROP TABLE ") + table);
        table.clear();
    };
    // The texts the component gives the driver, once, for the bare replay of its CREATE and INSERTs.
    calls::Record(true);
    table = dialog.control.ResultTable();
    calls::Record(false);
    const QStringList sent = calls::Recorded();
    dropTable();
    QStringList replay;
    QString bareTable;
    for (const QString& sql : sent) {
        std::printf("OK sends: %s\n", qPrintable(sql.left(110)));
        const QRegularExpressionMatch create =
            QRegularExpression(QStringLiteral("^CREATE\\s+(?:TEMP\\w*\\s+)?TABLE\\s+([^\\s(]+)"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(sql);
        if (create.hasMatch())
            bareTable = create.captured(1);
        if (create.hasMatch() || sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
            replay << sql;
    }
    {
        // Where the client's time of OK goes: the rewriting of its multi-row INSERTs alone.
        QStringList tsql;
        const int keyColumn = dialog.grid->ColIndex(QStringLiteral("m_Back_No"));
        QString sql;
        for (int row = dialog.grid->FixedRows(), n = 0; row < dialog.grid->Rows(); ++row, ++n) {
            sql +=
                (n % 1000 == 0 ? QStringLiteral("INSERT INTO ##A0000000001([m_Back_No]) VALUES") : QStringLiteral(","))
                + QStringLiteral("('") + dialog.grid->TextMatrix(row, keyColumn) + QStringLiteral("')");
            if (n % 1000 == 999 || row + 1 == dialog.grid->Rows()) {
                tsql << sql;
                sql.clear();
            }
        }
        qsizetype length = 0;
        const bench::Timing rewriting = bench::Measure([&] {
            for (const QString& statement : tsql) {
                const QString rewritten = ado::tsql::RewriteForPostgresTyped(statement).sql;
                length += rewritten.size() + (ado::tsql::IsOneStatement(rewritten) ? 1 : 0);
            }
        });
        std::printf("rewriting the %lld INSERT statements of OK for the server: cpu %.1f ms, wall %.1f ms\n",
                    qlonglong(tsql.size()), rewriting.cpuMs, rewriting.wallMs);
    }
    bool bareExists = false;
    long roundTrips = 0, wire = 0, bareRoundTrips = 0, bareWire = 0;
    std::vector<bench::Contender> ok{
        {"OK: ResultTable",
         [&] {
             calls::Reset();
             table = dialog.control.ResultTable();
             roundTrips = calls::RoundTrips();
             wire = calls::wireRequests;
         },
         dropTable,
         {},
         serverCpu(backend)},
        {"bare driver: the same CREATE and INSERTs, one transaction",
         [&] {
             calls::Reset();
             bare.inTransaction(replay);
             bareRoundTrips = calls::RoundTrips();
             bareWire = calls::wireRequests;
             bareExists = true;
         },
         [&] {
             if (bareExists)
                 bare.run(QStringLiteral("DROP TABLE ") + bareTable);
             bareExists = false;
         },
         {},
         serverCpu(bare.backend())},
    };
    if (part("ok"))
        bench::Interleave(ok, rounds);
    if (table.isEmpty()) // the OK part left out (--only)
        table = dialog.control.ResultTable();
    const int written = dialog.connection->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table)->Text(0, 0).toInt();
    const long limit = long(std::ceil(keys / 1000.0)) + 3;
    std::printf("ticked keys N=%ld, rows written %d; round trips at the driver manager (statements + commits) %ld, "
                "requests on the wire %ld (goal ⌈N/1000⌉+3 = %ld); bare: %ld and %ld\n",
                keys, written, roundTrips, wire, limit, bareRoundTrips, bareWire);
    const double okRatio = bench::Ratio(ok[0], ok[1], "cpu: OK/bare batched insert");
    const double okWallRatio = bench::WallRatio(ok[0], ok[1], "wall: OK/bare batched insert");
    expect(written == keys, "every ticked key written");
    dropTable();

    bench::Figure("pg_first_screenful_ms" + suffix, firstMs, "%.1f");
    bench::Figure("pg_first_row_server_ms" + suffix, firstPqMs, "%.1f");
    bench::Figure("pg_first_row_bare_ms" + suffix, firstBareMs, "%.1f");
    bench::Figure("pg_first_screenful_ratio" + suffix, firstRatio);
    bench::Figure("pg_first_screenful_wall_ratio" + suffix, firstWallRatio);
    bench::Figure("pg_first_screenful_bare_ratio" + suffix, firstBareRatio);
    bench::Figure("pg_cancel_computing_ms" + suffix, median(cancelComputing), "%.1f");
    bench::Figure("pg_cancel_computing_worst_ms" + suffix, maximum(cancelComputing), "%.1f");
    bench::Figure("pg_cancel_computing_rounds" + suffix, computingRounds, "%.0f");
    bench::Figure("pg_cancel_streaming_ms" + suffix, median(cancelStreaming), "%.1f");
    bench::Figure("pg_cancel_streaming_worst_ms" + suffix, maximum(cancelStreaming), "%.1f");
    bench::Figure("pg_cancel_call_ms" + suffix, median(cancelCallMs), "%.1f");
    bench::Figure("pg_whole_rows" + suffix, shown, "%.0f");
    bench::Figure("pg_whole_ms" + suffix, median(bench::CpuMs(whole[0])), "%.1f");
    bench::Figure("pg_whole_bare_ms" + suffix, median(bench::CpuMs(whole[1])), "%.1f");
    bench::Figure("pg_whole_ratio" + suffix, wholeRatio);
    bench::Figure("pg_whole_wall_ratio" + suffix, wholeWallRatio);
    bench::Figure("pg_ok_keys" + suffix, double(keys), "%.0f");
    bench::Figure("pg_ok_round_trips" + suffix, double(roundTrips), "%.0f");
    bench::Figure("pg_ok_wire_requests" + suffix, double(wire), "%.0f");
    bench::Figure("pg_ok_round_trip_limit" + suffix, double(limit), "%.0f");
    bench::Figure("pg_ok_ms" + suffix, median(bench::CpuMs(ok[0])), "%.1f");
    bench::Figure("pg_ok_bare_ms" + suffix, median(bench::CpuMs(ok[1])), "%.1f");
    bench::Figure("pg_ok_ratio" + suffix, okRatio);
    bench::Figure("pg_ok_wall_ratio" + suffix, okWallRatio);
    return failures == 0 && checksum != 42 ? 0 : 1;
}
