#include "ado/odbc/odbcconnection.h"
#include "ado/odbcfactory.h"
#include "ado/tsql/tsqlrewriter.h"

#include <QTemporaryDir>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

// The ODBC backend is exercised through the SQLite ODBC driver ("SQLite3" in odbcinst.ini),
// which is at hand on every build machine; SQL Server behaves the same through FreeTDS.

namespace {

using ado::DbError;
using ado::FieldType;

const QString kSecret = QStringLiteral("secret123");

QString connectionString(const QString& path) { return QStringLiteral("Driver=SQLite3;Database=%1").arg(path); }

/// The cells of one row as the grid shows them, NULL as "<null>".
QStringList rowTexts(const ado::Recordset& rs, int row)
{
    QStringList texts;
    for (int column = 0; column < rs.FieldCount(); ++column)
        texts << (rs.IsNull(row, column) ? QStringLiteral("<null>") : rs.Text(row, column));
    return texts;
}

QStringList fieldNames(const ado::Recordset& rs)
{
    QStringList names;
    for (int column = 0; column < rs.FieldCount(); ++column)
        names << rs.FieldAt(column).name;
    return names;
}

/// The whole recordset as text: the field names, then one line per row.
QStringList dump(const ado::Recordset& rs)
{
    QStringList lines{fieldNames(rs).join(QLatin1Char('\t'))};
    for (int row = 0; row < rs.RowCount(); ++row)
        lines << rowTexts(rs, row).join(QLatin1Char('\t'));
    return lines;
}

/// The error a call throws; fails the test when it throws none.
template <typename Call>
DbError errorOf(Call call)
{
    try {
        call();
    } catch (const DbError& error) {
        return error;
    }
    ADD_FAILURE() << "no DbError was thrown";
    return DbError(0, {}, {});
}

class OdbcConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("odbc.db"));
        m_db = ado::OpenOdbcConnection(connectionString(m_path));
        m_db->SetTraceSink([this](const QString& sql) { m_trace << sql; });
    }

    QTemporaryDir m_dir;
    QString m_path;
    ado::ConnectionPtr m_db;
    QStringList m_trace;
};

TEST_F(OdbcConnectionTest, ReportsTheDatabaseAndItsDialect)
{
    EXPECT_TRUE(m_db->Description().startsWith(QStringLiteral("SQLite 3."))) << m_db->Description().toStdString();
    auto* odbc = dynamic_cast<ado::OdbcConnection*>(m_db.get());
    ASSERT_NE(odbc, nullptr);
    EXPECT_EQ(odbc->SqlDialect(), ado::OdbcConnection::Dialect::Sqlite);
}

TEST_F(OdbcConnectionTest, GivesSqliteTheRewrittenStatementAndTracesItAsIssued)
{
    const QString tsql = QStringLiteral("SELECT v=ISNULL(NULL, '空')");

    const ado::RecordsetPtr rs = m_db->Execute(tsql);

    EXPECT_EQ(dump(*rs), (QStringList{"v", "空"}));
    EXPECT_EQ(m_trace, QStringList{tsql});
}

TEST_F(OdbcConnectionTest, ReadsEveryKindOfValueWithItsFieldType)
{
    m_db->ExecuteBatch({
        QStringLiteral("CREATE TABLE Bill (Flag Bit, Qty Integer, Price Double, Amount Numeric(12,2), "
                       "Name Varchar(20), Memo Text, Bill_Date Date, Stamp DateTime)"),
        QStringLiteral("INSERT INTO Bill VALUES (1, 42, 2.5, 1234.25, '面料仓', '红色 纽扣', '2024-03-05', "
                       "'2024-03-05 10:11:12')"),
        QStringLiteral("INSERT INTO Bill VALUES (0, -7, -0.125, 0, 'O''Brien', '', '1999-12-31', "
                       "'2024-03-05 23:59:58.5')"),
        QStringLiteral("INSERT INTO Bill VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
    });

    const ado::RecordsetPtr rs = m_db->Execute(QStringLiteral("SELECT * FROM Bill"));

    EXPECT_EQ(fieldNames(*rs), (QStringList{"Flag", "Qty", "Price", "Amount", "Name", "Memo", "Bill_Date", "Stamp"}));
    const std::vector<FieldType> types{FieldType::Boolean, FieldType::Integer, FieldType::Double, FieldType::Double,
                                       FieldType::Text,    FieldType::Text,    FieldType::Date,   FieldType::DateTime};
    for (int column = 0; column < rs->FieldCount(); ++column)
        EXPECT_EQ(rs->FieldAt(column).type, types[size_t(column)]) << "column " << column;
    EXPECT_EQ(rs->FieldAt(4).definedSize, 20);

    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rowTexts(*rs, 0), (QStringList{"True", "42", "2.5", "1234.25", "面料仓", "红色 纽扣", "2024-03-05",
                                             "2024-03-05 10:11:12"}));
    EXPECT_EQ(rowTexts(*rs, 1),
              (QStringList{"False", "-7", "-0.125", "0", "O'Brien", "", "1999-12-31", "2024-03-05 23:59:58.5"}));
    EXPECT_EQ(rowTexts(*rs, 2), QStringList(8, QStringLiteral("<null>")));
    EXPECT_EQ(rs->Value(0, 1).toLongLong(), 42);
    EXPECT_DOUBLE_EQ(rs->Value(0, 2).toDouble(), 2.5);
}

TEST_F(OdbcConnectionTest, ReadsATextLongerThanOneChunkWhole)
{
    // Mixed widths, so that the pieces the driver hands over end inside a character.
    QString longText;
    for (int i = 0; longText.size() < 20000; ++i)
        longText += QStringLiteral("款号%1-裁床,").arg(i);
    m_db->Execute(QStringLiteral("CREATE TABLE Note (Body Text)"));
    m_db->Execute(QStringLiteral("INSERT INTO Note VALUES ('%1')").arg(longText));

    const ado::RecordsetPtr rs = m_db->Execute(QStringLiteral("SELECT Body FROM Note"));

    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(0).toString(), longText);
}

// The SQLite driver has no wide-character API: unixODBC converts for it through the locale,
// and a host may well run under the C locale.
TEST(OdbcConnectionLocaleTest, ChineseTextSurvivesACLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    QStringList texts;
    {
        const ado::ConnectionPtr db = ado::OpenOdbcConnection(connectionString(dir.filePath(QStringLiteral("c.db"))));
        db->Execute(QStringLiteral("CREATE TABLE T (Name Varchar(10))"));
        db->Execute(QStringLiteral("INSERT INTO T VALUES ('辅料仓')"));
        texts = dump(*db->Execute(QStringLiteral("SELECT Name, Name || '二' AS Both FROM T")));
    }
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(texts, (QStringList{"Name\tBoth", "辅料仓\t辅料仓二"}));
}

TEST_F(OdbcConnectionTest, StatementsWithoutRowsGiveAnEmptyFieldlessRecordset)
{
    for (const QString& sql : {QStringLiteral("CREATE TABLE T (A Integer)"), QStringLiteral("INSERT INTO T VALUES (1)"),
                               QStringLiteral("UPDATE T SET A = 2 WHERE A = 99")}) {
        const ado::RecordsetPtr rs = m_db->Execute(sql);
        EXPECT_EQ(rs->FieldCount(), 0) << sql.toStdString();
        EXPECT_EQ(rs->RecordCount(), 0) << sql.toStdString();
    }
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT A FROM T WHERE A < 0"))->RecordCount(), 0);
}

TEST_F(OdbcConnectionTest, ARejectedStatementThrowsTheEnginesMessage)
{
    const DbError error = errorOf([this] { m_db->Execute(QStringLiteral("SELEC 1")); });

    EXPECT_EQ(error.number, 1); // SQLite's generic error code
    EXPECT_EQ(error.source, QStringLiteral("sqlite3odbc.so"));
    EXPECT_TRUE(error.description.contains(QStringLiteral("[HY000]"))) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("near \"SELEC\": syntax error"))) << error.what();
    EXPECT_EQ(m_trace, QStringList{QStringLiteral("SELEC 1")});
}

TEST_F(OdbcConnectionTest, InsertRowsSendsRowsInThousandsAndTracesEachRow)
{
    m_db->Execute(QStringLiteral("CREATE TABLE ##A0120000503([Key] Varchar(6))"));
    m_trace.clear();
    QStringList keys;
    for (int i = 0; i < 2500; ++i)
        keys << QString::number(i);
    keys[1] = QStringLiteral("O'Neil");
    m_db->InsertRows({QStringLiteral("##A0120000503"), QStringLiteral("([Key])")}, keys);

    ASSERT_EQ(m_trace.size(), 2500);
    EXPECT_EQ(m_trace[1], QStringLiteral("INSERT INTO ##A0120000503([Key]) VALUES('O''Neil')"));
    EXPECT_EQ(m_trace[2499], QStringLiteral("INSERT INTO ##A0120000503([Key]) VALUES('2499')"));
    const ado::RecordsetPtr rs = m_db->Execute(QStringLiteral("SELECT [Key] FROM ##A0120000503 ORDER BY rowid"));
    ASSERT_EQ(rs->RecordCount(), 2500);
    for (int row : {0, 1, 999, 1000, 2000, 2499})
        EXPECT_EQ(rs->Text(row, 0), keys[row]) << row;
}

TEST_F(OdbcConnectionTest, InsertRowsKeepsTheRoundTripsBeforeAFailureAndCommits)
{
    m_db->Execute(QStringLiteral("CREATE TABLE Keys([Key] Varchar(5))"));
    QStringList keys;
    for (int i = 0; i < 1500; ++i)
        keys << QString::number(i);
    keys[1200] = QStringLiteral("toolong");
    EXPECT_THROW(m_db->InsertRows({QStringLiteral("Keys"), QStringLiteral("([Key])")}, keys), DbError);
    // the first thousand went in one round trip and stay; the failing one left nothing
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT [Key] FROM Keys"))->RecordCount(), 1000);
    // committed: another connection sees them, and this one is back in autocommit
    const ado::ConnectionPtr other = ado::OpenOdbcConnection(connectionString(m_path));
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT [Key] FROM Keys"))->RecordCount(), 1000);
    m_db->Execute(QStringLiteral("INSERT INTO Keys VALUES('x')"));
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT [Key] FROM Keys"))->RecordCount(), 1001);
}

TEST_F(OdbcConnectionTest, AQueryRunsOneStatementAndNoText)
{
    m_db->Execute(QStringLiteral("CREATE TABLE T (A Integer)"));
    for (const QString& sql : {QStringLiteral("SELECT A FROM T WHERE 1=1 AND (1=1); DROP TABLE T; --)"),
                               QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral(" junk")}) {
        const DbError error = errorOf([&] { m_db->Execute(sql); });
        EXPECT_EQ(error.number, ado::kStatementError) << error.what();
    }
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM T"))->RecordCount(), 1); // T is still there
}

// A password too short to replace safely: neither it nor where it stood shows.
TEST(OdbcConnectionPasswordTest, AShortPasswordIsNotShownNorReplacedInsideWords)
{
    const DbError error =
        errorOf([] { ado::OpenOdbcConnection(QStringLiteral("Driver=SQLite3;Database=/nonexistent/x.db;PWD=x")); });
    EXPECT_FALSE(error.description.contains(QStringLiteral("***istent"))) << error.what();
    EXPECT_FALSE(error.description.contains(QStringLiteral("x.db"))) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("not shown"))) << error.what();
}

struct ConnectFailure {
    const char* connectionString;
    const char* expected; // part of the description that tells what went wrong
};

class OdbcConnectFailureTest : public ::testing::TestWithParam<ConnectFailure> {};

TEST_P(OdbcConnectFailureTest, SaysWhatWentWrongWithoutThePassword)
{
    const QString cs = QString::fromUtf8(GetParam().connectionString);
    const DbError error = errorOf([&] { ado::OpenOdbcConnection(cs); });

    EXPECT_TRUE(error.description.startsWith(QStringLiteral("Cannot connect to the ODBC data source"))) << error.what();
    EXPECT_TRUE(error.description.contains(QString::fromUtf8(GetParam().expected))) << error.what();
    EXPECT_FALSE(error.description.contains(kSecret)) << error.what();
    EXPECT_FALSE(QString::fromStdString(error.what()).contains(kSecret)) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("PWD=***"))) << error.what();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OdbcConnectFailureTest,
    ::testing::Values(
        ConnectFailure{"Driver=NoSuchDriver;UID=sa;PWD=secret123", "Can't open lib 'NoSuchDriver'"},
        ConnectFailure{"DSN=NoSuchDsn;UID=sa;PWD=secret123", "[IM002]"},
        ConnectFailure{"Driver=SQLite3;Database=/nonexistent-dir/x.db;PWD={secret123}", "[SQLite]connect failed"},
        // The driver manager echoes the driver name: a password that matches it is masked there too.
        ConnectFailure{"Driver=secret123;PWD=secret123", "Can't open lib '***'"},
        // A brace left open: everything after it may be the password.
        ConnectFailure{"Driver=NoSuchDriver;PWD={a}b;secret123}", "PWD=***\""},
        // Nothing listens on port 1: the server is unreachable.
        ConnectFailure{"Driver=FreeTDS;Server=127.0.0.1;Port=1;Database=x;UID=sa;PWD=secret123;TDS_Version=7.4",
                       "Unable to connect"}));

TEST(OdbcConnectionPasswordTest, NeitherErrorsNorTheTraceShowThePassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ado::ConnectionPtr db = ado::OpenOdbcConnection(connectionString(dir.filePath(QStringLiteral("p.db")))
                                                          + QStringLiteral(";PWD=") + kSecret);
    QStringList trace;
    db->SetTraceSink([&](const QString& sql) { trace << sql; });

    const DbError error = errorOf([&] { db->Execute(QStringLiteral("SELECT * FROM NoSuchTable")); });

    EXPECT_TRUE(error.description.contains(QStringLiteral("no such table"))) << error.what();
    EXPECT_FALSE(QString::fromStdString(error.what()).contains(kSecret));
    ASSERT_EQ(trace.size(), 1);
    EXPECT_FALSE(trace.join(QLatin1Char('\n')).contains(kSecret));
}

// The component's own statements, in T-SQL, must read the same through both ways to SQLite.
TEST(OdbcAgainstNativeTest, TheSameStatementsGiveTheSameRecordsets)
{
    const QStringList statements{
        QStringLiteral("CREATE TABLE Ma_Stk_Chk (Ma_Stk_Chk_Data_No Varchar(20) COLLATE NOCASE, m_Store Varchar(10), "
                       "Qty Integer, Price Numeric(12,2), Inpu_Date DateTime, Chk_Date Date, Posted Bit, "
                       "Memo Varchar(50))"),
        QStringLiteral("INSERT INTO Ma_Stk_Chk VALUES ('PD0001', '01', 42, 12.5, '2024-03-05 10:11:12', "
                       "'2024-03-05', 1, '面料仓 盘点')"),
        QStringLiteral("INSERT INTO Ma_Stk_Chk VALUES ('pd0002', '02', -3, 0.125, '2024-03-06 23:59:58.5', "
                       "'2024-03-06', 0, 'O''Brien')"),
        QStringLiteral("INSERT INTO Ma_Stk_Chk VALUES ('PD0003', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit), A.* FROM Ma_Stk_Chk A WHERE 1=1  ORDER BY "
                       "A.Ma_Stk_Chk_Data_No DESC"),
        QStringLiteral("SELECT No=A.Ma_Stk_Chk_Data_No, Store=ISNULL(A.m_Store, '无') FROM Ma_Stk_Chk A "
                       "WHERE A.Ma_Stk_Chk_Data_No LIKE 'PD%' AND A.Inpu_Date < '2024-03-07' ORDER BY A.Qty"),
        QStringLiteral("SELECT Code=CAST(A.Ma_Stk_Chk_Data_No AS Char(8)) + '|' + A.m_Store FROM Ma_Stk_Chk A "
                       "ORDER BY 1"),
        QStringLiteral("CREATE TABLE ##A0101112001 (Ma_Stk_Chk_Data_No Varchar(30))"),
        QStringLiteral("INSERT INTO ##A0101112001 (Ma_Stk_Chk_Data_No) VALUES ('PD0001')"),
        QStringLiteral("SELECT B.* FROM ##A0101112001 B"),
        QStringLiteral("UPDATE Ma_Stk_Chk SET Qty = 0 WHERE 1=0"),
        QStringLiteral("SELECT Total=COUNT(*), Qty=SUM(Qty) FROM Ma_Stk_Chk WHERE Qty > 1000"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = [&](const QString& url) {
        const ado::ConnectionPtr db = ado::OpenConnection(url, ado::OpenMode::CreateIfMissing);
        QList<QStringList> results;
        for (const QString& sql : statements)
            results << dump(*db->Execute(sql));
        return results;
    };

    const QList<QStringList> native = run(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("native.db")));
    const QList<QStringList> odbc =
        run(QStringLiteral("odbc:") + connectionString(dir.filePath(QStringLiteral("odbc.db"))));

    ASSERT_EQ(native.size(), odbc.size());
    for (qsizetype i = 0; i < statements.size(); ++i)
        EXPECT_EQ(odbc[i], native[i]) << statements[i].toStdString();
}

// On both backends: a search's rows are read in slices, a newer search cancels it (its
// other rows never come), and any other statement, or the record count, finishes it first.
TEST(OneOpenResultTest, ASearchReadsInSlicesANewerOneCancelsItAndOtherStatementsFinishIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& url : {QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("native.db")),
                               QStringLiteral("odbc:") + connectionString(dir.filePath(QStringLiteral("odbc.db")))}) {
        SCOPED_TRACE(url.toStdString());
        const ado::ConnectionPtr db = ado::OpenConnection(url, ado::OpenMode::CreateIfMissing);
        db->Execute(QStringLiteral("CREATE TABLE T (N Integer)"));
        QStringList inserts;
        for (int n = 1; n <= 50; ++n)
            inserts << QStringLiteral("INSERT INTO T VALUES (%1)").arg(n);
        db->ExecuteBatch(inserts);
        const QString all = QStringLiteral("SELECT N FROM T ORDER BY N");

        // The reader thread hands over a first slice of 10 rows, then slices of 5.
        const ado::ReadPace pace = ado::Connection::CurrentReadPace();
        ado::Connection::SetReadPace({10, 0, 5, 0});
        const ado::RecordsetPtr first = db->ExecuteSearch(all);
        ASSERT_TRUE(first->IsReading());
        EXPECT_EQ(first->RowCount(), 0);
        EXPECT_TRUE(first->FetchRows(10));
        EXPECT_EQ(first->RowCount(), 10);
        EXPECT_EQ(db->Execute(QStringLiteral("SELECT C=COUNT(*) FROM T"))->Text(0, 0), QStringLiteral("50"));
        EXPECT_FALSE(first->IsReading());
        EXPECT_FALSE(first->WasCancelled());
        EXPECT_EQ(first->RowCount(), 50);
        EXPECT_EQ(first->Text(49, 0), QStringLiteral("50"));

        const ado::RecordsetPtr second = db->ExecuteSearch(all);
        second->FetchRows(10);
        const ado::RecordsetPtr third = db->ExecuteSearch(QStringLiteral("SELECT N FROM T WHERE N > 45 ORDER BY N"));
        ado::Connection::SetReadPace(pace);
        EXPECT_TRUE(second->WasCancelled());
        EXPECT_FALSE(second->IsReading());
        EXPECT_EQ(second->RowCount(), 10);
        third->FetchAll();
        ASSERT_EQ(third->RowCount(), 5);
        EXPECT_EQ(third->Text(0, 0), QStringLiteral("46"));

        EXPECT_EQ(db->ExecuteSearch(all)->RecordCount(), 50);
    }
}

} // namespace
