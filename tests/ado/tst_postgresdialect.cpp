// The PostgreSQL dialect of the T-SQL rewriter: one case per construct, plus the awkward
// literals, as text; the same statements on a real server when one is configured.

#include "ado/connection.h"
#include "ado/tsql/tsqlrewriter.h"
#include "foldedlikecases.h"

#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* tsql;
    const char* postgres;
};

const Case kCases[] = {
    // names: bracketed and bare as PostgreSQL folds them, quoted where reserved
    {"SELECT [Name],[Group],[Store_ID],Level FROM [m_Store]", "SELECT name,\"group\",store_id,Level FROM m_store"},
    {"SELECT A.[Bill No], [Order] FROM t A", "SELECT A.\"bill no\", \"order\" FROM t A"},
    {"SELECT \"Store_ID\" FROM m_Store", "SELECT store_id FROM m_Store"},
    // alias=expr
    {"SELECT No=A.Bill_No, [单号]=A.HandNo FROM t A", "SELECT A.Bill_No AS no, A.HandNo AS \"单号\" FROM t A"},
    // Bit
    {"SELECT IsSelected=CAST(0 AS Bit),CAST(1 AS Bit),CAST(x AS Bit) FROM t",
     "SELECT false AS isselected,true,CAST(CAST(x AS integer) AS boolean) FROM t"},
    // Char(n) and its +
    {"SELECT TmpName=CAST(k AS Char(10))+'|'+n FROM t", "SELECT rpad(CAST(k AS text),10)||'|'||n AS tmpname FROM t"},
    {"SELECT CAST(k AS Varchar(5)), CAST(d AS DateTime), CAST(m AS Money) FROM t",
     "SELECT CAST(k AS varchar(5)), CAST(d AS timestamp), CAST(m AS numeric(19,4)) FROM t"},
    // ISNULL
    {"SELECT ISNULL(a,'') FROM t WHERE ISNULL(Posted,0)=1",
     "SELECT COALESCE(a,'') FROM t WHERE COALESCE(Posted,'0')=1"},
    // LIKE: letter case and width ignored (the pattern in both widths of its letters and digits,
    // « and » around it below), no escape character (backslashes doubled); an ESCAPE given stays
    {"SELECT a FROM t WHERE a LIKE '%' + 'tl' + '%' AND b NOT LIKE 'x%'",
     "SELECT a FROM t WHERE a ILIKE ANY «'%' || 'tl' || '%'» AND b NOT ILIKE ALL «'x%'»"},
    {"SELECT a FROM t WHERE A.[Goods_No] LIKE '10!%' ESCAPE '!'",
     "SELECT a FROM t WHERE A.goods_no ILIKE '10!%' ESCAPE '!'"},
    // ORDER BY with SQL Server's NULL order
    {"SELECT a FROM t ORDER BY a, b DESC, c ASC",
     "SELECT a FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST, c ASC NULLS FIRST"},
    // temp tables and their existence check
    {"CREATE TABLE ##A001([Key] Varchar(30))", "CREATE TEMP TABLE \"##A001\"(key bpchar CONSTRAINT \"Key is longer "
                                               "than 30 characters\" CHECK(char_length(key)<=30))"},
    {"SELECT * FROM [##A001] R JOIN ##A001 S ON 1=1", "SELECT * FROM \"##A001\" R JOIN \"##A001\" S ON 1=1"},
    {"Select * From tempdb..sysObjects Where [Name]='##A001'",
     "Select * From (SELECT c.relname::text AS name,CASE c.relkind WHEN 'v' THEN 'V' WHEN 'm' THEN 'V' ELSE 'U' END AS "
     "xtype,"
     "CASE c.relkind WHEN 'v' THEN 'V' WHEN 'm' THEN 'V' ELSE 'U' END AS type FROM pg_catalog.pg_class c "
     "WHERE c.relkind IN ('r','v','m','p','f') AND c.relpersistence='t' AND pg_catalog.pg_table_is_visible(c.oid)) "
     "sysobjects Where name='##A001'"},
    // schema types
    {"CREATE TABLE b(Posted BIT, D DATETIME, N INT, Q DECIMAL(18,2))",
     "CREATE TABLE b(Posted boolean, D timestamp, N INT, Q DECIMAL(18,2))"},
    // TOP n
    {"SELECT TOP 5 a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 5"},
    // literals: N'...', backslashes kept literal, quotes, keywords inside literals untouched
    {"SELECT N'退料', 'C:\\dir\\', 'it''s', '[x] LIKE ORDER BY' FROM t",
     "SELECT '退料', E'C:\\\\dir\\\\', 'it''s', '[x] LIKE ORDER BY' FROM t"},
    {"SELECT a FROM t WHERE a LIKE '%\\_%'", "SELECT a FROM t WHERE a ILIKE ANY «E'%\\\\_%'»"},
};

TEST(PostgresDialect, RewritesEachConstruct)
{
    // A LIKE pattern p, marked «p»: both forms of it, its full-width letters and digits as 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz
    // and its 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ones as full-width, with every backslash doubled.
    const QString full = QStringLiteral("０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃ"
                                        "ｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ");
    const QString ascii = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QString open =
        QStringLiteral("(ARRAY(SELECT replace(translate(q.p,w.f,w.t),E'\\\\',E'\\\\\\\\') FROM (SELECT ");
    const QString close = QStringLiteral(" AS p) q,(VALUES('%1','%2'),('%2','%1')) w(f,t)))").arg(full, ascii);
    for (const Case& c : kCases)
        EXPECT_EQ(ado::tsql::RewriteForPostgres(QString::fromUtf8(c.tsql)).toStdString(),
                  QString::fromUtf8(c.postgres)
                      .replace(QStringLiteral("«"), open)
                      .replace(QStringLiteral("»"), close)
                      .toStdString())
            << c.tsql;
}

TEST(PostgresDialect, KeepsTheStatementsSpellingOfNames)
{
    const ado::tsql::SqliteStatement statement = ado::tsql::RewriteForPostgresTyped(
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),[Store_ID],Name FROM m_Store"));
    EXPECT_EQ(statement.nameSpellings.value(QStringLiteral("isselected")), QStringLiteral("IsSelected"));
    EXPECT_EQ(statement.nameSpellings.value(QStringLiteral("store_id")), QStringLiteral("Store_ID"));
    EXPECT_EQ(statement.nameSpellings.value(QStringLiteral("name")), QStringLiteral("Name"));
    EXPECT_EQ(statement.columnTypes.value(QStringLiteral("ISSELECTED")), QStringLiteral("Bit"));
}

TEST(PostgresDialect, LeavesTheSqliteDialectAsItWas)
{
    EXPECT_EQ(
        ado::tsql::RewriteForSqlite(QStringLiteral("SELECT a FROM t WHERE a LIKE 'x%' ORDER BY [Name]")).toStdString(),
        "SELECT a FROM t WHERE a LIKE 'x%' ORDER BY [Name]");
}

// The semantics the rewriting carries, checked on the server itself.
class PostgresServer : public testing::Test {
protected:
    void SetUp() override
    {
        const QString url = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_URL"));
        if (url.isEmpty())
            GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
        m_connection = ado::OpenConnection(url);
    }

    // The rows of a statement, cells tab-separated, one line per row (NULL as "NULL").
    QString rows(const QString& sql)
    {
        ado::RecordsetPtr records = m_connection->Execute(sql);
        QStringList lines;
        for (int r = 0; r < records->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < records->FieldCount(); ++c)
                cells << (records->IsNull(r, c) ? QStringLiteral("NULL") : records->Text(r, c));
            lines << cells.join(QLatin1Char('\t'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Another session on the same server, as a second user or an administrator.
    static ado::ConnectionPtr otherSession()
    {
        return ado::OpenConnection(QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_URL")));
    }

    ado::ConnectionPtr m_connection;
};

// Searches hand their rows over in small slices while a test lives (the tests' own pace is
// the whole result at once).
class StreamingServer : public PostgresServer {
protected:
    void SetUp() override
    {
        m_before = ado::Connection::CurrentReadPace();
        ado::Connection::SetReadPace({10, 0, 256, 0});
        PostgresServer::SetUp();
    }
    void TearDown() override { ado::Connection::SetReadPace(m_before); }

private:
    ado::ReadPace m_before;
};

TEST_F(PostgresServer, CarriesSqlServersComparisons)
{
    m_connection->Execute(QStringLiteral("CREATE TABLE ##Dialect([Key] Varchar(10), Name Varchar(20), Posted Bit)"));
    m_connection->Execute(QStringLiteral("INSERT INTO ##Dialect([Key],Name,Posted) VALUES('CK01 ','TL2026','1'),"
                                         "('CK02','a\\b','0'),(NULL,'50%',NULL)"));
    struct Check {
        const char* sql;
        const char* rows;
    };
    const Check checks[] = {
        // trailing blanks ignored by = and IN, kept when read
        {"SELECT [Key] FROM ##Dialect WHERE [Key]='CK01'", "CK01 "},
        {"SELECT COUNT(*) FROM ##Dialect WHERE [Key] IN ('CK01','CK02 ')", "2"},
        // LIKE ignores letter case; backslash and % of the data are plain characters
        {"SELECT Name FROM ##Dialect WHERE Name LIKE '%tl2026%'", "TL2026"},
        {"SELECT Name FROM ##Dialect WHERE Name LIKE '%a\\b%'", "a\\b"},
        // NULLs first ascending, last descending
        {"SELECT ISNULL([Key],'-') FROM ##Dialect ORDER BY [Key]", "-\nCK01 \nCK02"},
        {"SELECT ISNULL([Key],'-') FROM ##Dialect ORDER BY [Key] DESC", "CK02\nCK01 \n-"},
        // Char(n) pads and cuts to n, its blanks kept by +
        {"SELECT CAST(Name AS Char(8))+'|', CAST(Name AS Char(2))+'|' FROM ##Dialect WHERE Name='TL2026'",
         "TL2026  |\tTL|"},
        // a Bit column compared with a number, ISNULL typed as its first argument
        {"SELECT COUNT(*) FROM ##Dialect WHERE ISNULL(Posted,0)=0", "2"},
        {"SELECT TOP 1 IsSelected=CAST(0 AS Bit), N'退料' FROM ##Dialect", "False\t退料"},
        // the temp table is found in the session's catalogue
        {"Select COUNT(*) From tempdb..sysObjects Where [Name]='##Dialect'", "1"},
    };
    for (const Check& check : checks)
        EXPECT_EQ(rows(QString::fromUtf8(check.sql)).toStdString(), std::string(check.rows)) << check.sql;
    // A key longer than its column is refused, as on SQL Server.
    EXPECT_THROW(m_connection->Execute(QStringLiteral("INSERT INTO ##Dialect([Key]) VALUES('ABCDEFGHIJK')")),
                 ado::DbError);
    m_connection->Execute(QStringLiteral("DROP TABLE ##Dialect"));
}

// Result rows go in multi-row INSERTs; every value comes back as it was, whether its round
// trip goes with the literals as written or is rewritten whole (a backslash in it), and the
// trace shows each row's own statement.
TEST_F(PostgresServer, InsertRowsKeepEveryValue)
{
    m_connection->Execute(QStringLiteral("CREATE TABLE ##A0120000504([Key] Varchar(12))"));
    QStringList trace;
    m_connection->SetTraceSink([&](const QString& sql) { trace << sql; });
    QStringList keys;
    for (int i = 0; i < 2100; ++i)
        keys << QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
    keys[1] = QStringLiteral("O'Neil");
    keys[2] = QStringLiteral("%_?;--");
    keys[3] = QStringLiteral("退料 ");
    keys[1500] = QStringLiteral("a\\b'c"); // the second thousand is rewritten whole
    m_connection->InsertRows({QStringLiteral("##A0120000504"), QStringLiteral("([Key])")}, keys);
    m_connection->SetTraceSink({});
    ASSERT_EQ(trace.size(), keys.size());
    EXPECT_EQ(trace[1], QStringLiteral("INSERT INTO ##A0120000504([Key]) VALUES('O''Neil')"));
    const ado::RecordsetPtr stored = m_connection->Execute(QStringLiteral("SELECT [Key] FROM ##A0120000504"));
    ASSERT_EQ(stored->RecordCount(), int(keys.size()));
    QStringList read;
    for (int row = 0; row < stored->RecordCount(); ++row)
        read << stored->Text(row, 0);
    EXPECT_EQ(read, keys);
    m_connection->Execute(QStringLiteral("DROP TABLE ##A0120000504"));
}

// A search reads through a server-side cursor in blocks (the server sends the first block,
// not the whole result), and a newer search stops it; the connection goes on.
TEST_F(StreamingServer, ASearchReadsInBlocksAndANewerOneStopsIt)
{
    const ado::RecordsetPtr large =
        m_connection->ExecuteSearch(QStringLiteral("SELECT n FROM generate_series(1,2000000) AS g(n) ORDER BY n"));
    ASSERT_TRUE(large->FetchRows(10));
    EXPECT_TRUE(large->IsReading());
    // Another session sees what the search session sent: a cursor and its first block.
    const ado::ConnectionPtr other = otherSession();
    // (The reader thread goes on reading meanwhile: the search session's last statement is its
    // cursor's declaration with the first fetch, or a later fetch.)
    ado::RecordsetPtr activity =
        other->Execute(QStringLiteral("SELECT query FROM pg_stat_activity WHERE backend_type='client backend' "
                                      "AND datname=current_database() AND pid<>pg_backend_pid()"));
    ASSERT_EQ(activity->RowCount(), 1);
    const QString query = activity->Text(0, 0);
    EXPECT_TRUE(query.contains(QLatin1String("fetch 500 in"), Qt::CaseInsensitive)) << query.toStdString();

    const ado::RecordsetPtr newer =
        m_connection->ExecuteSearch(QStringLiteral("SELECT TOP 3 n FROM generate_series(1,9) AS g(n) ORDER BY n DESC"));
    EXPECT_TRUE(large->WasCancelled());
    EXPECT_FALSE(large->Failure().has_value());
    newer->FetchAll();
    ASSERT_EQ(newer->RowCount(), 3);
    EXPECT_EQ(newer->Text(0, 0), QStringLiteral("9"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM generate_series(1,5)")).toStdString(), "5");
}

// The server connection lost in the middle of a read: the read ends with the driver's error
// (which the dialog shows in its box), and so does the next statement; nothing hangs.
TEST_F(StreamingServer, ALostConnectionEndsTheReadWithAnErrorAndTheNextStatementConnectsAgain)
{
    const ado::RecordsetPtr large = m_connection->ExecuteSearch(
        QStringLiteral("SELECT n, pg_backend_pid() AS pid FROM generate_series(1,100000) AS g(n)"));
    ASSERT_TRUE(large->FetchRows(1));
    const QString pid = large->Text(0, 1);
    const ado::ConnectionPtr other = otherSession();
    other->Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    EXPECT_THROW(large->FetchAll(), ado::DbError);
    EXPECT_TRUE(large->Failure().has_value());
    // The connection knows it lost its session, and its next statement runs on a new one.
    EXPECT_TRUE(m_connection->IsLost());
    EXPECT_NE(rows(QStringLiteral("SELECT pg_backend_pid()")), pid);
    EXPECT_FALSE(m_connection->IsLost());
}

// A newer search stops one the server is still computing (no row sent yet): the cancel goes
// over the wire while the reader thread waits in the driver. Were it not cancelled, the
// newer search would wait the ten minutes of the sleep.
TEST_F(StreamingServer, ANewerSearchCancelsAStatementBeforeItsFirstRow)
{
    const ado::RecordsetPtr slow = m_connection->ExecuteSearch(
        QStringLiteral("SELECT n FROM generate_series(1,3) AS g(n) WHERE pg_sleep(600) IS NOT NULL"));
    const ado::ConnectionPtr other = otherSession();
    const QString running = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state='active' "
                                           "AND query LIKE '%pg_sleep(600)%' AND pid<>pg_backend_pid()");
    while (other->Execute(running)->Text(0, 0) != QLatin1String("1"))
        QThread::msleep(10);
    EXPECT_TRUE(slow->IsReading());
    EXPECT_EQ(slow->RowCount(), 0);

    const ado::RecordsetPtr newer =
        m_connection->ExecuteSearch(QStringLiteral("SELECT n FROM generate_series(1,4) AS g(n) ORDER BY n"));
    newer->FetchAll();
    EXPECT_EQ(newer->RowCount(), 4);
    EXPECT_FALSE(newer->Failure().has_value());
    EXPECT_TRUE(slow->WasCancelled());
    EXPECT_FALSE(slow->Failure().has_value()); // a cancel is no error
    EXPECT_EQ(other->Execute(running)->Text(0, 0), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM generate_series(1,5)")).toStdString(), "5");
}

// The trace shows the statements as the component writes them, not as the server gets them.
TEST_F(PostgresServer, LikeIgnoresLetterCaseAndWidth)
{
    testsupport::MakeFoldedLikeTable(*m_connection);
    for (const testsupport::FoldedLikeCase& c : testsupport::kFoldedLikeCases)
        EXPECT_EQ(testsupport::FoldedLikeFound(*m_connection, c.filter).toStdString(), std::string(c.found))
            << c.filter;
}

TEST_F(PostgresServer, TracesTheTsqlAsWritten)
{
    QStringList trace;
    m_connection->SetTraceSink([&](const QString& sql) { trace << sql; });
    const QString sql = QStringLiteral("SELECT TOP 1 [Name]=N'x' FROM (SELECT 1 AS k) T WHERE 'A' LIKE 'a'");
    const ado::RecordsetPtr result = m_connection->Execute(sql);
    EXPECT_EQ(trace, QStringList{sql});
    ASSERT_EQ(result->FieldCount(), 1);
    EXPECT_EQ(result->FieldAt(0).name, QStringLiteral("Name")); // the statement's spelling
    EXPECT_EQ(result->RowCount(), 1);
}

TEST_F(PostgresServer, FailsOutsideTheSubsetWithTheServersMessage)
{
    try {
        m_connection->Execute(QStringLiteral("SELECT FROM WHERE"));
        FAIL() << "no error";
    } catch (const ado::DbError& error) {
        EXPECT_TRUE(error.description.contains(QLatin1String("syntax error"))) << error.description.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT 1")).toStdString(), "1"); // the connection stays usable
}

} // namespace
