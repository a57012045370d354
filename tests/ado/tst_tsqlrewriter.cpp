/*
 * Tests the T-SQL to SQLite rewriter through a connection whose database is built from a small
 * fixture schema. A parameterised suite runs each T-SQL statement, renders the chosen columns as
 * tab- and newline-separated text and compares that with the expected rows. On a failure it prints
 * the statement as RewriteForSqlite turns it. Further tests follow one `##` temp table from
 * creation to drop, check that statements outside the rewritten subset come back unchanged, and
 * read the column types RewriteForSqliteTyped reports for CAST items.
 */
#include "ado/connection.h"
#include "ado/tsql/tsqlrewriter.h"

#include <QStringList>
#include <gtest/gtest.h>

using ado::ConnectionPtr;
using ado::Recordset;

namespace {

// A few tables of the suite's schema, cut down to the columns the statements read.
const char* const kFixture[] = {
    "CREATE TABLE m_Store(Store_ID VARCHAR(20) COLLATE NOCASE, Name VARCHAR(40) COLLATE NOCASE, Posted BIT)",
    "INSERT INTO m_Store VALUES('S01','North',1),('LONGKEY12345','Far',0),('S02','O''Brien''s',NULL)",
    "CREATE TABLE Goods(Goods_No VARCHAR(20) COLLATE NOCASE, Goods_Name VARCHAR(40) COLLATE NOCASE)",
    "INSERT INTO Goods VALUES('G1','Shirt'),('G2','Coat')",
    "CREATE TABLE ProdAdd(Prod_No VARCHAR(20) COLLATE NOCASE, Goods_No VARCHAR(20) COLLATE NOCASE)",
    "INSERT INTO ProdAdd VALUES('P1','G1'),('P1','G2'),('P2','G1')",
    "CREATE TABLE Prod(Prod_No VARCHAR(20) COLLATE NOCASE, Jo VARCHAR(20) COLLATE NOCASE, Factory VARCHAR(10),"
    " Client VARCHAR(10), Order_No VARCHAR(20), Purchase_ID VARCHAR(20), Other_No VARCHAR(20), Add_Date DATETIME,"
    " Increase REAL, Posted BIT, PostedDate DATETIME, PostUser VARCHAR(10), Finished BIT, Remark VARCHAR(100))",
    "INSERT INTO Prod(Prod_No,Jo,Factory,Client,Add_Date,Posted) VALUES"
    "('P1','JO1','F1','C1','2024-03-05 10:00:00',1),('P2','JO2','F2','C2','2024-03-20 00:00:00',0)",
    "CREATE TABLE m_Back(m_Back_No VARCHAR(20) COLLATE NOCASE, HandNo VARCHAR(20) COLLATE NOCASE,"
    " CreateDate DATETIME, Store_ID VARCHAR(20) COLLATE NOCASE, WorkShop VARCHAR(20), Prod_No VARCHAR(20),"
    " CreateUser VARCHAR(10), Posted BIT, PostedDate DATETIME, Remark VARCHAR(100))",
    "INSERT INTO m_Back VALUES('B1','H1','2024-03-01 08:00:00','S01','W1','P1','u',1,NULL,'r1'),"
    "('B2','H2','2024-03-15 23:59:00','S02','W2','P2','u',0,NULL,NULL),"
    "('B3','H3','2024-04-02 09:00:00','S01','W1',NULL,'v',NULL,NULL,NULL)",
    "CREATE TABLE SalPGMMain(SalPGM_No VARCHAR(20), Posted BIT, Input_Date DATETIME, PostedDate DATETIME,"
    " PostUser VARCHAR(10), Type VARCHAR(10))",
    "INSERT INTO SalPGMMain VALUES('S1',1,'2024-03-01','2024-03-02','p','t'),('S2',0,'2024-03-03',NULL,NULL,'t')",
    "CREATE TABLE SaPGMDetail(SalPGM_No VARCHAR(20), Add_Date DATETIME, Add_User VARCHAR(10), Stuf_No VARCHAR(10))",
    "INSERT INTO SaPGMDetail VALUES('S1','2024-03-01','a','E1'),('S1','2024-03-01','a','E2'),"
    "('S2','2024-03-03','b','E1')",
    "CREATE TABLE Customer(Customer_ID VARCHAR(10) COLLATE NOCASE, Abbrev VARCHAR(20) COLLATE NOCASE,"
    " Region VARCHAR(10), [Group] VARCHAR(10), Mathod VARCHAR(10), Province VARCHAR(10), City VARCHAR(10),"
    " Sort VARCHAR(10), Level INT)",
    "INSERT INTO Customer "
    "VALUES('C01','Alpha','East','g1','m','p','c','s',1),('C02','Beta','West','g2','m','p','c','s',2)",
    "CREATE TABLE PDCounts(PDCounts_No VARCHAR(15), Add_Date DATETIME, Add_User VARCHAR(10), Posted BIT,"
    " PostedDate DATETIME, PostUser VARCHAR(10))",
    "INSERT INTO PDCounts VALUES('K1','2024-03-01','u',1,NULL,NULL),('K2','2024-03-02','u',0,NULL,NULL)",
    "CREATE TABLE PDCount(PDCounts_No VARCHAR(15), Prod_No VARCHAR(20), Goods_No VARCHAR(20), Stuf_No VARCHAR(10))",
    "INSERT INTO PDCount VALUES('K1','P1','G1','E1'),('K2','P2','G2','E2')",
    "CREATE TABLE Stuf(Stuf_No VARCHAR(10), Stuf_Na VARCHAR(20))",
    "INSERT INTO Stuf VALUES('E1','Wang'),('E2','Li')",
};

// Opens a new connection and runs every fixture statement in array order. Each INSERT relies on
// the CREATE TABLE before it, so the order of kFixture must be kept.
ConnectionPtr openFixture()
{
    ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    // The result of each fixture statement is dropped. A statement that fails throws DbError (as
    // caught below) out of this function and fails the calling test.
    for (const char* statement : kFixture)
        connection->Execute(QString::fromUtf8(statement));
    return connection;
}

// The chosen columns of every row, tab-separated, one line per row (NULL is empty).
QString resultText(Recordset& records, const QString& columns = {})
{
    // An empty column list selects every field in field order. Otherwise the names are split on
    // commas with no trimming, so they must be written without blanks.
    QList<int> chosen;
    if (columns.isEmpty())
        for (int c = 0; c < records.FieldCount(); ++c)
            chosen << c;
    else
        for (const QString& name : columns.split(QLatin1Char(',')))
            chosen << records.FieldIndex(name);
    QStringList lines;
    // Zero rows give an empty string, as "hostileFilterFindsNothing" expects. A row whose only
    // chosen cell is NULL gives an empty line: "bitOfExpression" orders LONGKEY12345 (0), S01 (1)
    // and S02 (NULL), so it expects "False\nTrue\n" with a last empty line.
    for (int row = 0; row < records.RowCount(); ++row) {
        QStringList cells;
        for (int c : chosen)
            cells << records.Text(row, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// One parameterised statement. name becomes the gtest instance name, tsql may hold the <BACK>
// marker, columns lists comma-separated field names and expected is the resultText output.
struct Case {
    const char* name;
    const char* tsql;
    const char* columns; // "" for all
    const char* expected;
};

// Head of the return-bill catalogue statement that replaces <BACK>. The derived table keeps
// MAX(Goods_No) per Prod_No, so P1 (G1 and G2) maps to G2, Coat. The trailing blank lets " WHERE"
// follow directly.
const char* const kBackHead =
    "SELECT IsSelected=CAST(0 AS Bit) ,A.m_Back_No,A.HandNo,A.CreateDate,A.Store_ID,B.Name "
    " ,A.WorkShop,A.Prod_No,C.Goods_No,D.Goods_Name,A.CreateUser  ,A.Posted,A.PostedDate,A.Remark FROM m_Back A "
    " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID  LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd  "
    " GROUP BY Prod_No) C ON A.Prod_No=C.Prod_No  LEFT JOIN Goods D ON C.Goods_No=D.Goods_No ";

class RewriterResults : public ::testing::TestWithParam<Case> {};

TEST_P(RewriterResults, GivesTheServersRows)
{
    // Static, so all parameter instances share one connection and one fixture. This only holds
    // because every case in kCases is a SELECT and changes no data.
    static ConnectionPtr connection = openFixture();
    const Case& c = GetParam();
    QString sql = QString::fromUtf8(c.tsql);
    // The head is substituted before executing, so the rewritten text in a failure message shows
    // the whole statement.
    sql.replace(QStringLiteral("<BACK>"), QString::fromUtf8(kBackHead));
    ado::RecordsetPtr records;
    // A DbError becomes a test failure carrying both the error and the rewrite. FAIL returns from
    // the test body, so records is never used while empty.
    try {
        records = connection->Execute(sql);
    } catch (const ado::DbError& error) {
        FAIL() << error.what() << "\nrewritten: " << ado::tsql::RewriteForSqlite(sql).toStdString();
    }
    // The rewrite is computed again only for the message, so the failing case can be read off with
    // the SQL SQLite actually saw.
    EXPECT_EQ(resultText(*records, QString::fromUtf8(c.columns)).toStdString(), c.expected)
        << "rewritten: " << ado::tsql::RewriteForSqlite(sql).toStdString();
}

// Worked examples. In lookupFill, Char(10) pads S01 to "S01" plus seven blanks and cuts
// LONGKEY12345 to LONGKEY123; as text 'L' sorts before 'S'. In charCastCountsCharacters, Char(4)
// counts characters, so three characters get one blank and "12" gets two. The hostile cases put
// operators, comments, brackets and keywords inside literals and expect them back as data.
const Case kCases[] = {
    // select-item aliases and the tick column
    {"aliasAndBit", "SELECT IsSelected=CAST(0 AS Bit),[Name] FROM m_Store ORDER BY Store_ID", "",
     "False\tFar\nFalse\tNorth\nFalse\tO'Brien's"},
    {"bitOfExpression", "SELECT v=CAST(Posted AS Bit) FROM m_Store ORDER BY Store_ID", "", "False\nTrue\n"},
    {"equalsInWhereStays", "SELECT Store_ID FROM m_Store WHERE Store_ID='s01' AND 1=1", "", "S01"},
    {"numericPlusStays", "SELECT v=1+2, w = Level + 10 FROM Customer WHERE Level=1", "", "3\t11"},
    // the dictionary lookup fill: keys padded and cut to the width, sorted as text
    {"lookupFill", "SELECT DISTINCT  TmpName=CAST([Store_ID] AS Char(10))+'|'+[Name]  FROM m_Store ORDER BY TmpName ",
     "", "LONGKEY123|Far\nS01       |North\nS02       |O'Brien's"},
    {"lookupFillPlain", "SELECT DISTINCT  TmpName=[Store_ID]  FROM m_Store ORDER BY TmpName ", "",
     "LONGKEY12345\nS01\nS02"},
    {"charCastCountsCharacters", "SELECT v=CAST(N'中文字' AS Char(4))+'|', w=CAST(12 AS Char(4))+'|'", "",
     "中文字 |\t12  |"},
    {"charCastKeepsNull", "SELECT v=ISNULL(CAST(NULL AS Char(5)),'null'), w=CAST('abcdef' AS Varchar(3))", "",
     "null\tabc"},
    {"isnullChainedWithText", "SELECT v=ISNULL(Remark,'-')+'!' FROM m_Back ORDER BY m_Back_No", "", "r1!\n-!\n-!"},
    // hostile typed texts reach the database as data
    {"quoteDoubled", "SELECT v='O''Brien'", "", "O'Brien"},
    {"plusAndEqualsInLiterals", "SELECT v='a+b'+'x=1'", "", "a+bx=1"},
    {"commentAndBracketInLiterals", "SELECT v='--'+'['+'ISNULL('+'a=b, c=d' -- a real comment\n", "",
     "--[ISNULL(a=b, c=d"},
    {"keywordsInLiteral", "SELECT v='SELECT a=1, b=CAST(x AS Char(2))'", "", "SELECT a=1, b=CAST(x AS Char(2))"},
    {"hostileFilter", "SELECT [Name] FROM m_Store A WHERE 1=1  AND (A.[Name] LIKE '%O''Brien%')", "", "O'Brien's"},
    {"hostileFilterFindsNothing", "SELECT [Name] FROM m_Store A WHERE 1=1  AND (A.[Name] LIKE '%ISNULL(%')", "", ""},
    {"bracketedAliasHoldsOperators", "SELECT [a=b+c]=1", "", "1"},
    // catalogue statements: head + " WHERE 1=1 " + clause + " ORDER BY A.<key> DESC"
    {"kind0DateRange",
     "<BACK> WHERE 1=1  AND (A.[CreateDate] >= '2024-03-01') AND (A.[CreateDate] < '2024-04-01') "
     "ORDER BY A.m_Back_No DESC",
     "IsSelected,m_Back_No,Name,Goods_No,Goods_Name,Posted",
     "False\tB2\tO'Brien's\tG1\tShirt\tFalse\n"
     "False\tB1\tNorth\tG2\tCoat\tTrue"},
    {"kind0Posted", "<BACK> WHERE 1=1  AND ( ISNULL(A.[Posted],0)=0) ORDER BY A.m_Back_No DESC", "m_Back_No,Posted",
     "B3\t\nB2\tFalse"},
    {"kind0UpperCaseClause",
     "<BACK> WHERE 1=1  AND (A.[HANDNO] LIKE '%H1%') AND (A.[STORE_ID] LIKE '%S01%') ORDER BY A.m_Back_No DESC",
     "m_Back_No", "B1"},
    {"kind9DerivedTable",
     "SELECT IsSelected=CAST(0 AS Bit),A.Prod_No,A.Jo,A.Goods_No,A.Goods_Name  ,A.Factory,A.Client,A.Order_No,"
     "A.Purchase_ID,A.Other_No  ,A.Add_Date,A.Increase,A.Posted,A.PostedDate,A.PostUser  ,A.Finished,A.Remark  "
     "FROM (SELECT A.*,G.*  FROM Prod A  LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No)  FROM ProdAdd GROUP BY "
     "Prod_No) TP ON A.Prod_No=TP.Prod_No  LEFT JOIN Goods G ON TP.Goods_No=G.Goods_No  ) A  WHERE 1=1 "
     " AND (A.[Goods_No] LIKE '%G%') ORDER BY A.Prod_No DESC",
     "Prod_No,Jo,Goods_No,Goods_Name,Add_Date,Posted",
     "P2\tJO2\tG1\tShirt\t2024-03-20 00:00:00\tFalse\n"
     "P1\tJO1\tG2\tCoat\t2024-03-05 10:00:00\tTrue"},
    {"kind41Grouped",
     "SELECT IsSelected=CAST(0 AS Bit),A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate,A.PostUser,A.Add_User,"
     "A.Input_Date  FROM (SELECT A.Posted,A.Input_Date,A.PostedDate,A.PostUser,A.Type,B.* FROM  SalPGMMain A "
     "INNER JOIN SaPGMDetail B ON A.SalPGM_No=B.SalPGM_No) A  WHERE 1=1  GROUP BY A.SalPGM_No,A.Add_Date,A.Posted,"
     "A.PostedDate  ,A.PostUser,A.Add_User,A.Input_Date  ORDER BY A.SalPGM_No DESC",
     "SalPGM_No,Posted,Add_User", "S2\tFalse\tb\nS1\tTrue\ta"},
    {"kind41FilterBeforeGrouping",
     "SELECT IsSelected=CAST(0 AS Bit),A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate,A.PostUser,A.Add_User,"
     "A.Input_Date  FROM (SELECT A.Posted,A.Input_Date,A.PostedDate,A.PostUser,A.Type,B.* FROM  SalPGMMain A "
     "INNER JOIN SaPGMDetail B ON A.SalPGM_No=B.SalPGM_No) A  WHERE 1=1  AND (A.[Stuf_No] LIKE '%E2%') GROUP BY "
     "A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate  ,A.PostUser,A.Add_User,A.Input_Date  ORDER BY A.SalPGM_No DESC",
     "SalPGM_No", "S1"},
    // pickers and the process-count search
    {"customerPicker",
     "SELECT IsSelected=CAST(0 AS Bit),Customer_ID,Abbrev,Region ,[Group],Mathod,Province,City,Sort,Level  "
     "FROM Customer C  WHERE 1=1  AND (Level=2)  AND (Customer_ID LIKE '%b%'  OR Abbrev LIKE '%b%')    "
     "ORDER BY Customer_ID  DESC ",
     "Customer_ID,Group,Level", "C02\tg2\t2"},
    {"processCount",
     "SELECT IsSelected=CAST(0 AS Bit),PDCounts_No,Add_Date,Add_User  ,Posted,PostedDate,PostUser  FROM PDCounts "
     " WHERE PDCounts_No IN (     SELECT A.PDCounts_No      FROM PDCounts A      INNER JOIN PDCount B ON "
     "A.PDCounts_No=B.PDCounts_No      LEFT JOIN Prod P ON B.Prod_No=P.Prod_No      LEFT JOIN Goods G ON "
     "B.Goods_No=G.Goods_No      LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No       WHERE 1=1  AND (S.Stuf_No LIKE "
     "'%Li%' OR S.Stuf_Na LIKE '%Li%') )  AND ( ISNULL(Posted,0)=0)  ORDER BY PDCounts_No DESC ",
     "IsSelected,PDCounts_No", "False\tK2"},
    {"mainCatalogue", "Select * From sysObjects Where [Name]='M_STORE'", "name,xtype", "m_Store\tU"},
    // TOP n: the first rows of the query it starts, also in a subquery and with an alias item
    {"top", "SELECT TOP 2 Store_ID FROM m_Store ORDER BY Store_ID;", "", "LONGKEY12345\nS01"},
    {"topInParenthesesDistinctAlias", "SELECT DISTINCT TOP (1) v=[Name] FROM m_Store ORDER BY v DESC -- last\n", "",
     "O'Brien's"},
    {"topInSubquery", "SELECT n=COUNT(*) FROM (SELECT TOP 2 Store_ID FROM m_Store) T", "", "2"},
    {"topInWhereSubquery",
     "SELECT Store_ID FROM m_Store WHERE Store_ID IN (SELECT TOP 1 Store_ID FROM m_Store ORDER BY Store_ID DESC)", "",
     "S02"},
};

// Instances are named by Case::name, so every name must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Statements, RewriterResults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The whole life of a result temp table, on one connection, as the controls use it.
TEST(RewriterTempTables, CreateFillReadJoinAndDrop)
{
    // A connection of its own, since this test creates and drops tables.
    ConnectionPtr connection = openFixture();
    const QString name = QStringLiteral("##A009050742");
    // The existence check counts the rows tempdb..sysObjects returns for the name: 0 before the
    // CREATE and after the DROP, 1 in between.
    const QString exists = QStringLiteral("Select * From tempdb..sysObjects Where [Name]='%1'").arg(name);

    EXPECT_EQ(connection->Execute(exists)->RecordCount(), 0);
    connection->Execute(QStringLiteral("CREATE TABLE %1([Store_ID] Varchar(20))").arg(name));
    EXPECT_EQ(connection->Execute(exists)->RecordCount(), 1);
    // The same name is looked up in the plain sysObjects catalogue, which must not list the temp
    // table.
    EXPECT_EQ(
        connection->Execute(QStringLiteral("Select * From sysObjects Where [Name]='%1'").arg(name))->RecordCount(), 0)
        << "a temp table is not in the database's own catalogue";

    connection->Execute(QStringLiteral("INSERT INTO %1([Store_ID]) VALUES('S02') ").arg(name));
    connection->Execute(QStringLiteral("INSERT INTO %1([Store_ID]) VALUES('O''B') ").arg(name));
    // 21 characters into a Varchar(20) must throw DbError whose description names the limit. If
    // the value is stored instead, ADD_FAILURE records it and the test goes on.
    try {
        connection->Execute(
            QStringLiteral("INSERT INTO %1([Store_ID]) VALUES('%2') ").arg(name, QString(21, QLatin1Char('x'))));
        ADD_FAILURE() << "a value longer than the Varchar was stored";
    } catch (const ado::DbError& error) {
        EXPECT_TRUE(error.description.contains(QStringLiteral("longer than 20 characters"))) << error.what();
    }

    ado::RecordsetPtr rows = connection->Execute(QStringLiteral("SELECT * FROM %1 ORDER BY Store_ID").arg(name));
    // 'O''B' is stored as O'B, and O'B sorts before S02 because 'O' precedes 'S'.
    EXPECT_EQ(resultText(*rows).toStdString(), "O'B\nS02");
    // = and IN ignore trailing blanks, as on the server; leading blanks count
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(name);
    // Trailing blanks are ignored for = and IN: 'S02   ' matches S02 (count 1). A leading blank
    // counts: ' S02' matches nothing (count 0).
    EXPECT_EQ(connection->Execute(count.arg(QStringLiteral("Store_ID='S02   '")))->Value(0, 0).toInt(), 1);
    EXPECT_EQ(connection->Execute(count.arg(QStringLiteral("Store_ID IN ('x','S02 ')")))->Value(0, 0).toInt(), 1);
    EXPECT_EQ(connection->Execute(count.arg(QStringLiteral("Store_ID=' S02'")))->Value(0, 0).toInt(), 0);
    // definedSize reports the width declared in the CREATE TABLE, not the length of a stored
    // value.
    EXPECT_EQ(rows->FieldAt(0).definedSize, 20);

    // the host joins its own queries with the table
    rows = connection->Execute(
        QStringLiteral("SELECT S.Name FROM m_Store S INNER JOIN %1 T ON S.Store_ID=T.Store_ID").arg(name));
    EXPECT_EQ(resultText(*rows).toStdString(), "O'Brien's");

    // the material picker's numeric table and its anti-join
    const QString materials = QStringLiteral("##A02359591000");
    connection->Execute(QStringLiteral("CREATE TABLE %1(Material_ID Int)").arg(materials));
    connection->Execute(QStringLiteral("INSERT INTO %1(Material_ID) VALUES(2)").arg(materials));
    // substr takes the second character of G1 and G2, and the casts give 1 and 2. Only 2 is in the
    // table, so only G1 finds no match and passes IS NULL.
    rows = connection->Execute(QStringLiteral("SELECT v=G.Goods_No FROM Goods G LEFT JOIN %1 TM ON "
                                              "CAST(substr(G.Goods_No,2,1) AS Int)=TM.Material_ID WHERE 1=1 "
                                              "AND TM.Material_ID IS NULL ")
                                   .arg(materials));
    EXPECT_EQ(resultText(*rows).toStdString(), "G1");

    connection->Execute(QStringLiteral("DROP TABLE %1").arg(name));
    EXPECT_EQ(connection->Execute(exists)->RecordCount(), 0);
}

TEST(RewriterText, LeavesStatementsOutsideTheSubsetAlone)
{
    // Statements outside the subset: plain SQL with nothing to rewrite, a non-SELECT, a misspelled
    // keyword, an unterminated literal, TOP PERCENT, TOP in both arms of a UNION, and TOP only
    // inside a literal. Each must come back byte for byte.
    const QString statements[] = {
        QStringLiteral("SELECT a, b FROM t WHERE x = 'y' ORDER BY a"),
        QStringLiteral("UPDATE t SET a=1 WHERE b=2"),
        QStringLiteral("SELEC 1"),
        QStringLiteral("SELECT 'unterminated"),
        QStringLiteral("SELECT TOP 10 PERCENT a FROM t"),
        QStringLiteral("SELECT TOP 1 a FROM t UNION SELECT TOP 1 b FROM u"),
        QStringLiteral("SELECT 'TOP 1' AS top1"),
    };
    for (const QString& sql : statements)
        EXPECT_EQ(ado::tsql::RewriteForSqlite(sql).toStdString(), sql.toStdString());
}

TEST(RewriterText, ReportsTheTypesOfCastColumns)
{
    // columnTypes is keyed by the upper-cased alias, with [Key] losing its brackets. A CAST
    // followed by concatenation is reported as Varchar, not as the cast type, and an item without
    // a CAST gets no entry.
    const ado::tsql::SqliteStatement statement =
        ado::tsql::RewriteForSqliteTyped(QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),[Key]=CAST(k AS Char(10)),"
                                                        "TmpName=CAST(k AS Char(10))+'|'+n, x=k FROM t"));
    EXPECT_EQ(statement.columnTypes.value(QStringLiteral("ISSELECTED")), QStringLiteral("Bit"));
    EXPECT_EQ(statement.columnTypes.value(QStringLiteral("KEY")), QStringLiteral("Char(10)"));
    EXPECT_EQ(statement.columnTypes.value(QStringLiteral("TMPNAME")), QStringLiteral("Varchar"));
    EXPECT_FALSE(statement.columnTypes.contains(QStringLiteral("X")));
}

} // namespace
