// Statement texts a host can pass (InitSQL, --init-sql, --exec) that once crashed, hung or
// blew up the database layer: each ends in an error or a correct result at once.

#include "ado/connection.h"
#include "ado/tsql/tsqlrewriter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::ConnectionPtr;
using ado::DbError;

namespace {

// The limit on each case's wall time: texts that nest thousands deep must be refused or answered
// within one second.
constexpr qint64 kPromptMs = 1000;

// Each case gets a fresh in-memory database with two rows. The check at the end that COUNT(*) is
// still 2 then shows that a refused DELETE or DROP never ran.
ConnectionPtr openWithTable()
{
    ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    connection->Execute(QStringLiteral("CREATE TABLE m_Back(m_Back_No VARCHAR(20), Posted BIT)"));
    connection->ExecuteBatch(
        {QStringLiteral("INSERT INTO m_Back VALUES('B1',1)"), QStringLiteral("INSERT INTO m_Back VALUES('B2',0)")});
    return connection;
}

// nested(3, "1") gives "(((1)))". deepParentheses uses 4400 levels, far past the 100-deep limit
// named in its error, while 90 levels stay under it.
QString nested(int depth, const QString& core)
{
    return QString(depth, QLatin1Char('(')) + core + QString(depth, QLatin1Char(')'));
}

// CAST(CAST(...(x AS type) AS type) AS type), `depth` casts deep.
QString nestedCasts(int depth, const QString& core, const QString& type)
{
    // nestedCasts(2, "x", "Bit") gives "CAST(CAST(x AS Bit) AS Bit)".
    QString text = core;
    for (int i = 0; i < depth; ++i)
        text = QStringLiteral("CAST(") + text + QStringLiteral(" AS ") + type + QLatin1Char(')');
    return text;
}

struct Hostile {
    const char* name;
    QString sql;
    bool fails;       // ends in a DbError (else: a result)
    const char* says; // part of the error text, or the first cell of the result
};

class HostileText : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileText, EndsInAnErrorOrAResultAtOnce)
{
    const Hostile& c = GetParam();
    ConnectionPtr connection = openWithTable();
    QElapsedTimer clock;
    clock.start();
    // Either outcome is caught here and then checked against the case. A text that ran must give a
    // first cell equal to says, and a refused one must have says inside its description.
    try {
        const ado::RecordsetPtr rows = connection->Execute(c.sql);
        EXPECT_FALSE(c.fails) << "ran";
        // ASSERT ends the test here when no row came back, so Text(0, 0) is never read from an
        // empty result.
        ASSERT_GT(rows->RowCount(), 0);
        EXPECT_EQ(rows->Text(0, 0), QString::fromUtf8(c.says));
    } catch (const DbError& error) {
        EXPECT_TRUE(c.fails) << error.what();
        EXPECT_TRUE(error.description.contains(QString::fromUtf8(c.says))) << error.what();
    }
    // This is timed after both branches, so a slow refusal fails just as a slow result does.
    EXPECT_LT(clock.elapsed(), kPromptMs);
    // Nothing of a refused text ran, and the connection goes on working.
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT COUNT(*) FROM m_Back"))->Text(0, 0), QStringLiteral("2"));
}

// nestedCharCasts expects "ab |" because Char(3) pads 'ab' with one blank before the '|' is
// appended. nestedBitCasts reads the Posted value 1 of B1 through 40 casts.
// closingSemicolonAndComment shows that a final semicolon followed only by comments and another
// semicolon still counts as one statement.
const Hostile kHostile[] = {
    {"deepParentheses", QStringLiteral("SELECT ") + nested(4400, QStringLiteral("1")), true,
     "nests parentheses more than 100 deep"},
    {"deepUnclosedParentheses", QStringLiteral("SELECT ") + QString(100000, QLatin1Char('(')), true,
     "nests parentheses more than 100 deep"},
    {"parenthesesWithinTheLimit", QStringLiteral("SELECT ") + nested(90, QStringLiteral("7")), false, "7"},
    {"nestedCharCasts",
     QStringLiteral("SELECT ") + nestedCasts(22, QStringLiteral("'ab'"), QStringLiteral("Char(3)"))
         + QStringLiteral("+'|'"),
     false, "ab |"},
    {"nestedBitCasts",
     QStringLiteral("SELECT ") + nestedCasts(40, QStringLiteral("Posted"), QStringLiteral("Bit"))
         + QStringLiteral(" FROM m_Back ORDER BY m_Back_No"),
     false, "1"},
    {"nulAfterTheStatement", QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral(" junk"), true, "NUL character"},
    {"nulAlone", QString(1, QChar(0)), true, "NUL character"},
    {"secondStatement", QStringLiteral("SELECT * FROM m_Back WHERE 1=1 AND (1=1); DROP TABLE m_Back; --)"), true,
     "more than one statement"},
    {"secondStatementFirstWrites", QStringLiteral("DELETE FROM m_Back; SELECT 1"), true, "more than one statement"},
    {"junkAfterTheStatement", QStringLiteral("SELECT 1; junk"), true, "more than one statement"},
    {"closingSemicolonAndComment", QStringLiteral("SELECT 5 ;  -- done\n /* end */ ;"), false, "5"},
};

// Each instance is reported under the case's own name, so those names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, HostileText, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// Texts with characters outside the basic plane (emoji, rare ideographs) and CJK reach the
// ODBC driver whole: through the SQLite ODBC driver a filter and a literal give the rows
// they give on SQLite itself.
struct Typed {
    const char* name;
    QString text;
    QStringList keys; // the rows whose value holds the text
};

class TextThroughOdbc : public ::testing::TestWithParam<Typed> {};

// Rows of a query as "cell|cell" lines.
QStringList lines(ado::Connection& connection, const QString& sql)
{
    // Each row's cells are joined with '|' in field order. An empty result gives an empty list,
    // which is what nothingMatches expects.
    const ado::RecordsetPtr rows = connection.Execute(sql);
    QStringList result;
    for (int r = 0; r < rows->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->FieldCount(); ++c)
            cells << rows->Text(r, c);
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

TEST_P(TextThroughOdbc, GivesTheRowsSqliteGives)
{
    const Typed& c = GetParam();
    // The database is a file in a temporary directory, because the ODBC connection below must
    // reach the same database. The directory goes away with dir at the end of the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.db"));
    ConnectionPtr sqlite = ado::OpenConnection(QStringLiteral("sqlite:") + path, ado::OpenMode::CreateIfMissing);
    sqlite->Execute(QStringLiteral("CREATE TABLE t(k VARCHAR(4), v VARCHAR(40))"));
    sqlite->ExecuteBatch({QStringLiteral("INSERT INTO t VALUES('1','xa😀by')"),
                          QStringLiteral("INSERT INTO t VALUES('2','𠀋')"),
                          QStringLiteral("INSERT INTO t VALUES('3','ZQX😀 and more')"),
                          QStringLiteral("INSERT INTO t VALUES('4','中文 CJK 𠀋')"),
                          QStringLiteral("INSERT INTO t VALUES('5','plain')")});
    // It is opened after the inserts, so both connections see the same five rows.
    ConnectionPtr odbc = ado::OpenConnection(QStringLiteral("odbc:Driver=SQLite3;Database=") + path);

    // The same filter runs on both connections. rareIdeograph, for example, must give rows 2 and
    // 4, the two values that hold that character.
    const QString filter = QStringLiteral("SELECT k FROM t WHERE v LIKE '%") + c.text + QStringLiteral("%' ORDER BY k");
    EXPECT_EQ(lines(*sqlite, filter), c.keys);
    EXPECT_EQ(lines(*odbc, filter), c.keys);
    // The text and its LENGTH are selected as literals. SQLite's answer is the reference: its
    // first cell must be the text itself, and ODBC must match it cell for cell and in the first
    // column's name.
    const QString literal =
        QStringLiteral("SELECT '") + c.text + QStringLiteral("', LENGTH('") + c.text + QStringLiteral("')");
    const QStringList expected = lines(*sqlite, literal);
    ASSERT_EQ(expected.size(), 1);
    EXPECT_TRUE(expected[0].startsWith(c.text + QLatin1Char('|')));
    EXPECT_EQ(lines(*odbc, literal), expected);
    EXPECT_EQ(odbc->Execute(literal)->FieldAt(0).name, sqlite->Execute(literal)->FieldAt(0).name);
}

// emojiAlone finds rows 1 and 3, the values holding the emoji. Two emoji in a row occur in no
// value, so nothingMatches expects an empty list.
const Typed kTyped[] = {
    {"emojiInside", QStringLiteral("a😀b"), {QStringLiteral("1")}},
    {"rareIdeograph", QStringLiteral("𠀋"), {QStringLiteral("2"), QStringLiteral("4")}},
    {"emojiAtTheEnd", QStringLiteral("ZQX😀"), {QStringLiteral("3")}},
    {"emojiAlone", QStringLiteral("😀"), {QStringLiteral("1"), QStringLiteral("3")}},
    {"cjk", QStringLiteral("中文"), {QStringLiteral("4")}},
    {"nothingMatches", QStringLiteral("😀😀"), {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextThroughOdbc, ::testing::ValuesIn(kTyped),
                         [](const ::testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

// The rewriting never grows a text by more than a small constant factor, however it nests.
TEST(HostileRewriting, OutputStaysWithinAConstantFactorOfTheInput)
{
    // These are the worst cases for growth: 60 nested casts of three types, 20000 repeated "dbo."
    // prefixes and 1000 repeated words. Each output may be at most 32 times its input plus 64
    // characters, and each rewrite must take under a second.
    const QString texts[] = {
        nestedCasts(60, QStringLiteral("x"), QStringLiteral("Char(10)")),
        nestedCasts(60, QStringLiteral("x"), QStringLiteral("Bit")),
        nestedCasts(60, QStringLiteral("x"), QStringLiteral("Varchar(5)")),
        QStringLiteral("SELECT ") + QStringLiteral("dbo.").repeated(20000) + QStringLiteral("x"),
        QStringLiteral("sysObjects ").repeated(1000),
    };
    for (const QString& text : texts) {
        QElapsedTimer clock;
        clock.start();
        const QString out = ado::tsql::RewriteForSqlite(text);
        EXPECT_LE(out.size(), 32 * text.size() + 64) << text.left(60).toStdString();
        EXPECT_LT(clock.elapsed(), kPromptMs) << text.left(60).toStdString();
    }
}

TEST(HostileRewriting, CastsWriteTheirOperandOnce)
{
    // The output is checked for each type in turn. An operand written twice per cast would double
    // the text at every nesting level, so it must appear exactly once.
    for (const char* type : {"Char(4)", "Bit", "Varchar(4)", "Date", "DateTime"}) {
        const QString out =
            ado::tsql::RewriteForSqlite(QStringLiteral("SELECT CAST(operand AS %1)").arg(QLatin1String(type)));
        EXPECT_EQ(out.count(QStringLiteral("operand")), 1) << out.toStdString();
    }
}

} // namespace
