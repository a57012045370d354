#include "ado/connection.h"
#include "foldedlikecases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::ConnectionPtr;
using ado::DbError;
using ado::FieldType;
using ado::OpenConnection;
using ado::OpenMode;

namespace {

DbError openError(const QString& url, OpenMode mode = OpenMode::ExistingOnly)
{
    try {
        OpenConnection(url, mode);
    } catch (const DbError& error) {
        return error;
    }
    ADD_FAILURE() << "opened " << url.toStdString();
    return DbError(0, {}, {});
}

TEST(SqliteConnection, MissingFileIsAnErrorUnlessCreating)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.db"));
    const DbError error = openError(QStringLiteral("sqlite:") + path);
    EXPECT_EQ(error.source, QStringLiteral("SQLite"));
    EXPECT_TRUE(error.description.contains(path)) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("does not exist"))) << error.what();
    EXPECT_FALSE(QFile::exists(path));

    ConnectionPtr created = OpenConnection(QStringLiteral("sqlite:") + path, OpenMode::CreateIfMissing);
    created->Execute(QStringLiteral("CREATE TABLE t(a INT)"));
    created.reset();
    EXPECT_NO_THROW(OpenConnection(QStringLiteral("sqlite:") + path));
}

TEST(SqliteConnection, FileThatIsNoDatabaseIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const DbError error = openError(QStringLiteral("sqlite:") + path);
    EXPECT_TRUE(error.description.contains(QStringLiteral("not a database"))) << error.what();
}

TEST(SqliteConnection, UnknownSchemeNamesTheUrlWithoutPassword)
{
    const DbError error = openError(QStringLiteral("mssql://sa:Secret1@host/db;PWD=Secret2"));
    EXPECT_FALSE(error.description.contains(QStringLiteral("Secret"))) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("mssql://sa:***@host/db"))) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("sqlite:PATH"))) << error.what();
    EXPECT_TRUE(error.description.contains(QStringLiteral("odbc:"))) << error.what();
}

TEST(SqliteConnection, RejectedStatementGivesReadableError)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    EXPECT_TRUE(connection->Description().startsWith(QStringLiteral("SQLite 3.")));
    try {
        connection->Execute(QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),A.No FROM NoSuchTable A"));
        ADD_FAILURE() << "ran";
    } catch (const DbError& error) {
        EXPECT_EQ(error.source, QStringLiteral("SQLite"));
        EXPECT_EQ(error.number, 1); // SQLITE_ERROR
        EXPECT_TRUE(error.description.contains(QStringLiteral("no such table: NoSuchTable"))) << error.what();
        EXPECT_TRUE(error.description.contains(QStringLiteral("FROM NoSuchTable A"))) << error.what();
    }
}

TEST(SqliteConnection, FieldTypesComeFromDeclaredTypes)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    connection->Execute(QStringLiteral("CREATE TABLE t(b BIT, i INT, m MONEY, d DATE, dt DATETIME, c VARCHAR(12),"
                                       " n NVARCHAR(5), x TEXT)"));
    connection->Execute(QStringLiteral("INSERT INTO t VALUES(1, 7, 2.5, '2024-03-05', '2024-03-05 10:00:00', 'abc',"
                                       " NULL, 'long text')"));
    ado::RecordsetPtr rows = connection->Execute(QStringLiteral("SELECT IsSelected=CAST(0 AS Bit), * FROM t"));
    const FieldType expected[] = {FieldType::Boolean, FieldType::Boolean, FieldType::Integer,
                                  FieldType::Double,  FieldType::Date,    FieldType::DateTime,
                                  FieldType::Text,    FieldType::Text,    FieldType::Text};
    ASSERT_EQ(rows->FieldCount(), 9);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(rows->FieldAt(c).type, expected[c]) << c;
    EXPECT_EQ(rows->FieldAt(6).definedSize, 12);
    EXPECT_EQ(rows->FieldAt(7).definedSize, 5);
    EXPECT_EQ(rows->FieldAt(8).definedSize, 0);
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Fields(QStringLiteral("isselected")), QVariant(false));
    EXPECT_EQ(rows->Fields(QStringLiteral("B")), QVariant(true));
    EXPECT_EQ(rows->Fields(QStringLiteral("m")).toDouble(), 2.5);
    EXPECT_EQ(rows->Text(0, 5), QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_FALSE(rows->Fields(QStringLiteral("n")).isValid());

    ado::RecordsetPtr none = connection->Execute(QStringLiteral("DELETE FROM t WHERE 1=0"));
    EXPECT_EQ(none->FieldCount(), 0);
    EXPECT_EQ(none->RecordCount(), 0);
}

TEST(SqliteConnection, TraceSeesTheTsqlAsIssued)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    QStringList traced;
    connection->SetTraceSink([&](const QString& sql) { traced << sql; });
    const QString lookup =
        QStringLiteral("SELECT DISTINCT  TmpName=CAST([k] AS Char(10))+'|'+[n]  FROM t ORDER BY TmpName ");
    connection->Execute(QStringLiteral("CREATE TABLE t(k VARCHAR(20), n VARCHAR(20))"));
    connection->Execute(lookup);
    EXPECT_EQ(traced, QStringList({QStringLiteral("CREATE TABLE t(k VARCHAR(20), n VARCHAR(20))"), lookup}));
}

TEST(SqliteConnection, BatchRunsInOrderAndKeepsWhatRanBeforeAFailure)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    QStringList traced;
    connection->SetTraceSink([&](const QString& sql) { traced << sql; });
    const QString name = QStringLiteral("##A0120000500");
    connection->Execute(QStringLiteral("CREATE TABLE %1([Key] Varchar(5))").arg(name));
    const QStringList good = {QStringLiteral("INSERT INTO %1([Key]) VALUES('a')").arg(name),
                              QStringLiteral("INSERT INTO %1([Key]) VALUES('b')").arg(name)};
    connection->ExecuteBatch(good);
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name))->RecordCount(), 2);
    EXPECT_EQ(traced.mid(1, 2), good);

    const QStringList bad = {QStringLiteral("INSERT INTO %1([Key]) VALUES('c')").arg(name),
                             QStringLiteral("INSERT INTO %1([Key]) VALUES('toolong')").arg(name),
                             QStringLiteral("INSERT INTO %1([Key]) VALUES('d')").arg(name)};
    traced.clear();
    EXPECT_THROW(connection->ExecuteBatch(bad), DbError);
    EXPECT_EQ(traced, bad.mid(0, 2)); // the statement after the failure was never sent
    ado::RecordsetPtr rows = connection->Execute(QStringLiteral("SELECT * FROM %1 ORDER BY [Key]").arg(name));
    ASSERT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(rows->Text(2, 0), QStringLiteral("c"));
    // the connection is usable afterwards, outside any transaction
    connection->ExecuteBatch({QStringLiteral("INSERT INTO %1([Key]) VALUES('e')").arg(name)});
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name))->RecordCount(), 4);
}

TEST(SqliteConnection, InsertRowsAddsTheRowsInOrderAndTracesEachRowsStatement)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    QStringList traced;
    connection->SetTraceSink([&](const QString& sql) { traced << sql; });
    const QString name = QStringLiteral("##A0120000501");
    connection->Execute(QStringLiteral("CREATE TABLE %1([m_Back_No] Varchar(8))").arg(name));
    traced.clear();
    const QStringList keys = {QStringLiteral("TL0002"), QStringLiteral("O'Neil"), QStringLiteral("退料1"), QString()};
    connection->InsertRows({name, QStringLiteral("([m_Back_No])")}, keys);
    EXPECT_EQ(traced, (QStringList{
                          "INSERT INTO ##A0120000501([m_Back_No]) VALUES('TL0002')",
                          "INSERT INTO ##A0120000501([m_Back_No]) VALUES('O''Neil')",
                          "INSERT INTO ##A0120000501([m_Back_No]) VALUES('退料1')",
                          "INSERT INTO ##A0120000501([m_Back_No]) VALUES('')",
                      }));
    // the rows are those the traced statements give, one by one
    ConnectionPtr reference = OpenConnection(QStringLiteral("sqlite::memory:"));
    reference->Execute(QStringLiteral("CREATE TABLE %1([m_Back_No] Varchar(8))").arg(name));
    reference->ExecuteBatch(traced);
    const QString read = QStringLiteral("SELECT * FROM %1").arg(name);
    ado::RecordsetPtr got = connection->Execute(read);
    ado::RecordsetPtr want = reference->Execute(read);
    ASSERT_EQ(got->RecordCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(got->Value(row, 0), want->Value(row, 0)) << row;
    EXPECT_EQ(got->Text(1, 0), QStringLiteral("O'Neil"));
}

TEST(SqliteConnection, InsertRowsStopsAtALongKeyAndKeepsTheRowsBefore)
{
    ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
    QStringList traced;
    connection->SetTraceSink([&](const QString& sql) { traced << sql; });
    const QString name = QStringLiteral("##A0120000502");
    connection->Execute(QStringLiteral("CREATE TABLE %1([Key] Varchar(5))").arg(name));
    traced.clear();
    const DbError error = [&] {
        try {
            connection->InsertRows({name, QStringLiteral("([Key])")},
                                   {QStringLiteral("a"), QStringLiteral("toolong"), QStringLiteral("b")});
        } catch (const DbError& e) {
            return e;
        }
        ADD_FAILURE() << "a key longer than its column was accepted";
        return DbError(0, {}, {});
    }();
    EXPECT_TRUE(error.description.contains(QStringLiteral("VALUES('toolong')"))) << error.description.toStdString();
    EXPECT_EQ(traced.size(), 2); // nothing after the failure was sent
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name))->RecordCount(), 1);
    // no transaction is left open: the next batch starts and commits its own
    connection->InsertRows({name, QStringLiteral("([Key])")}, {QStringLiteral("c")});
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name))->RecordCount(), 2);

    // a table that does not exist: the first row's statement is traced, then refused
    traced.clear();
    EXPECT_THROW(connection->InsertRows({QStringLiteral("##A0120000599"), QStringLiteral("([Key])")},
                                        {QStringLiteral("a"), QStringLiteral("b")}),
                 DbError);
    EXPECT_EQ(traced, QStringList{QStringLiteral("INSERT INTO ##A0120000599([Key]) VALUES('a')")});
}

TEST(SqliteConnection, InsertRowsOfManyNamesTheRefusedRowWhereverItIsAndKeepsTheRowsBefore)
{
    // Enough rows for several multi-row statements and a shorter last one; the refused row
    // first, inside a block, at the end of one and in the last one.
    constexpr int kRows = 1234;
    for (const int refused : {0, 1, 499, 500, 777, 1233}) {
        ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite::memory:"));
        const QString name = QStringLiteral("##A0120000504");
        connection->Execute(QStringLiteral("CREATE TABLE %1([Key] Varchar(6))").arg(name));
        QStringList keys;
        for (int i = 0; i < kRows; ++i)
            keys << (i == refused ? QStringLiteral("toolong") : QStringLiteral("K%1").arg(i));
        QStringList traced;
        connection->SetTraceSink([&](const QString& sql) { traced << sql; });
        try {
            connection->InsertRows({name, QStringLiteral("([Key])")}, keys);
            ADD_FAILURE() << "row " << refused << " longer than its column was accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("VALUES('toolong')"))) << e.description.toStdString();
        }
        // the trace is that of the rows sent one by one up to the refused one
        ASSERT_EQ(traced.size(), refused + 1) << refused;
        EXPECT_EQ(traced.first(), ado::Connection::InsertRowStatement({name, QStringLiteral("([Key])")}, keys.first()));
        EXPECT_EQ(traced.last(), QStringLiteral("INSERT INTO ##A0120000504([Key]) VALUES('toolong')"));
        connection->SetTraceSink({});
        // every row before the refused one is there, in order, and none after it
        ado::RecordsetPtr rows = connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name));
        ASSERT_EQ(rows->RecordCount(), refused) << refused;
        for (int i = 0; i < refused; ++i)
            ASSERT_EQ(rows->Text(i, 0), keys[i]) << refused << " " << i;
        // and the connection goes on filling the table
        connection->InsertRows({name, QStringLiteral("([Key])")}, {QStringLiteral("after")});
        EXPECT_EQ(connection->Execute(QStringLiteral("SELECT * FROM %1").arg(name))->RecordCount(), refused + 1);
    }
}

TEST(SqliteConnection, ReadSettingsHaveDefaultsThatTheUrlChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.db"));
    const auto setting = [](const ConnectionPtr& connection, const char* pragma) {
        return connection->Execute(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)))->Value(0, 0).toLongLong();
    };
    ConnectionPtr defaults = OpenConnection(QStringLiteral("sqlite:") + file, OpenMode::CreateIfMissing);
    EXPECT_EQ(setting(defaults, "mmap_size"), 0); // read(), no map: see SqliteConnection
    EXPECT_EQ(setting(defaults, "cache_size"), -65536);
    EXPECT_EQ(setting(defaults, "temp_store"), 2); // memory

    ConnectionPtr chosen = OpenConnection(QStringLiteral("sqlite:%1?mmap_size=268435456&cache_size=2048").arg(file));
    EXPECT_EQ(setting(chosen, "mmap_size"), 268435456);
    EXPECT_EQ(setting(chosen, "cache_size"), -2048);
    chosen->Execute(QStringLiteral("CREATE TABLE t(a INT)")); // the file itself, not "settings.db?..."
    EXPECT_EQ(setting(defaults, "schema_version"), setting(chosen, "schema_version"));

    const DbError bad = openError(QStringLiteral("sqlite:%1?cache_size=lots").arg(file));
    EXPECT_TRUE(bad.description.contains(QStringLiteral("cache_size=lots"))) << bad.description.toStdString();
}

// Another program truncating or shrinking the file under an open connection: the next
// statement fails with the engine's message instead of reading past the end of the file (or
// of a map the URL asked for), and once the file is back the same statement reads it again.
TEST(SqliteConnection, AFileShrunkUnderTheConnectionFailsCleanlyAndIsReadAgainOnceRestored)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shrunk.db"));
    {
        ConnectionPtr writer = OpenConnection(QStringLiteral("sqlite:") + file, OpenMode::CreateIfMissing);
        writer->Execute(QStringLiteral("CREATE TABLE t(a TEXT)"));
        writer->Execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<20000) "
                                       "INSERT INTO t SELECT printf('%0100d', x) FROM n"));
    }
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray intact = original.readAll();
    original.close();
    const QString search = QStringLiteral("SELECT COUNT(*) FROM t WHERE a LIKE '%9%'");

    const struct {
        const char* url;
        qint64 size;
    } cases[] = {{"", 0}, {"", 100000}, {"", 1000000}, {"?mmap_size=1073741824", 0}, {"?mmap_size=1073741824", 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " size " + std::to_string(c.size));
        ConnectionPtr connection = OpenConnection(QStringLiteral("sqlite:") + file + QLatin1String(c.url));
        const qint64 found = connection->Execute(search)->Value(0, 0).toLongLong();
        ASSERT_GT(found, 0);
        ASSERT_TRUE(QFile::resize(file, c.size));
        EXPECT_THROW(connection->Execute(search), DbError);
        // Put back in place (same file, as a restore by copying over it does).
        QFile back(file);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        back.write(intact);
        back.close();
        EXPECT_EQ(connection->Execute(search)->Value(0, 0).toLongLong(), found);
    }
}

TEST(SqliteConnection, TempTablesBelongToTheirConnection)
{
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("shared.db"));
    ConnectionPtr first = OpenConnection(url, OpenMode::CreateIfMissing);
    ConnectionPtr second = OpenConnection(url);
    first->Execute(QStringLiteral("CREATE TABLE ##A0000000001(Material_ID Int)"));
    EXPECT_EQ(
        first->Execute(QStringLiteral("Select * From tempdb..sysObjects Where [Name]='##A0000000001'"))->RecordCount(),
        1);
    EXPECT_EQ(
        second->Execute(QStringLiteral("Select * From tempdb..sysObjects Where [Name]='##A0000000001'"))->RecordCount(),
        0);
}

} // namespace

TEST(SqliteConnection, LikeIgnoresLetterCaseAndWidth)
{
    const ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    testsupport::MakeFoldedLikeTable(*connection);
    for (const testsupport::FoldedLikeCase& c : testsupport::kFoldedLikeCases)
        EXPECT_EQ(testsupport::FoldedLikeFound(*connection, c.filter).toStdString(), std::string(c.found)) << c.filter;
    // NULL stays NULL, and an ESCAPE character keeps its meaning.
    EXPECT_EQ(connection->Execute(QStringLiteral("SELECT NULL LIKE 'a', 'ａ%' LIKE 'A!%' ESCAPE '!'"))->Text(0, 1),
              QStringLiteral("1"));
    EXPECT_TRUE(connection->Execute(QStringLiteral("SELECT NULL LIKE 'a'"))->IsNull(0, 0));
}

namespace {

// A connection whose searches are read whole, without a reader thread.
class WholeReads : public ado::Connection {
public:
    explicit WholeReads(ConnectionPtr inner) : m_inner(std::move(inner)) {}
    QString Description() const override { return m_inner->Description(); }

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override { return m_inner->Execute(sql); }

private:
    ConnectionPtr m_inner;
};

} // namespace

TEST(SqliteConnection, ASearchsPassKeepsItsRowsWithEveryKindOfCellOnTheReaderThreadOrOverTheWholeResult)
{
    ConnectionPtr db = OpenConnection(QStringLiteral("sqlite::memory:"));
    db->ExecuteBatch({QStringLiteral("CREATE TABLE t (k VARCHAR(10), n VARCHAR(20), i INTEGER, d REAL)")});
    QStringList inserts;
    for (int row = 0; row < 1000; ++row)
        inserts << QStringLiteral("INSERT INTO t VALUES ('K%1', %2, %3, %4)")
                       .arg(row)
                       .arg(row % 3 ? QStringLiteral("'名%1'").arg(row) : QStringLiteral("NULL"))
                       .arg(row % 5 ? QString::number(row * 1000000000LL) : QStringLiteral("NULL"))
                       .arg(row + 0.5);
    db->ExecuteBatch(inserts);
    // Every seventh row by its key (the field named in any letter case), NULL names read as "".
    const ado::RowPass pass{{QStringLiteral("K"), QStringLiteral("n")}, [](const QStringList& texts) {
                                const int row = texts[0].mid(1).toInt();
                                return row % 7 == 0 && texts[1].isEmpty() == (row % 3 == 0);
                            }};
    const QString sql = QStringLiteral("SELECT k, n, i, d FROM t ORDER BY i");
    ado::RecordsetPtr all = db->ExecuteSearch(sql);
    all->FetchAll();
    WholeReads whole(db);
    for (ado::RecordsetPtr kept : {db->ExecuteSearch(sql, pass), whole.ExecuteSearch(sql, pass)}) {
        kept->FetchAll();
        ASSERT_EQ(kept->RecordCount(), 143);
        int at = 0;
        for (int row = 0; row < all->RowCount(); ++row) {
            if (all->Text(row, 0).mid(1).toInt() % 7 != 0)
                continue;
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(kept->Value(at, column), all->Value(row, column)) << row << " " << column;
            ++at;
        }
    }
}
