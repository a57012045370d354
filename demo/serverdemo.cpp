#include "serverdemo.h"

#include "ado/connection.h"
#include "ado/dberror.h"
#include "common/today.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace demo {

namespace {

// Rows per INSERT statement: SQL Server takes at most 1000 in one VALUES list.
constexpr int kRowsPerStatement = 500;

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3* db, const QString& what)
{
    throw ado::DbError(-1, QStringLiteral("demo"), what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

StatementPtr prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("Cannot read the demo data"));
    return StatementPtr(statement);
}

QString textLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("N'") + quoted + QLatin1Char('\'');
}

// The CREATE TABLE of the SQLite demo in the suite's T-SQL: without SQLite's collation and
// table options.
QString tsqlTable(QString sql)
{
    static const QRegularExpression collate(QStringLiteral("\\s+COLLATE\\s+RTRIM\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression withoutRowid(QStringLiteral("\\)\\s*WITHOUT\\s+ROWID\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    sql.remove(collate);
    sql.replace(withoutRowid, QStringLiteral(")"));
    return sql;
}

// T-SQL's comparisons of a Bit column with a number (ISNULL(Posted,0)=1) on PostgreSQL's
// boolean: = and <> between boolean and integer, each way round.
void createBooleanOperators(ado::Connection& connection)
{
    const auto exists =
        connection.Execute(QStringLiteral("SELECT COUNT(*) AS n FROM pg_catalog.pg_operator WHERE oprname='=' "
                                          "AND oprleft='boolean'::regtype AND oprright='integer'::regtype"));
    if (exists->RowCount() > 0 && exists->Value(0, 0).toInt() > 0)
        return;
    for (const char* sql :
         {"CREATE OR REPLACE FUNCTION qiv_bool_eq_int(boolean, integer) RETURNS boolean LANGUAGE sql IMMUTABLE "
          "AS 'SELECT $1 = ($2 <> 0)'",
          "CREATE OR REPLACE FUNCTION qiv_int_eq_bool(integer, boolean) RETURNS boolean LANGUAGE sql IMMUTABLE "
          "AS 'SELECT ($1 <> 0) = $2'",
          "CREATE OR REPLACE FUNCTION qiv_bool_ne_int(boolean, integer) RETURNS boolean LANGUAGE sql IMMUTABLE "
          "AS 'SELECT $1 <> ($2 <> 0)'",
          "CREATE OR REPLACE FUNCTION qiv_int_ne_bool(integer, boolean) RETURNS boolean LANGUAGE sql IMMUTABLE "
          "AS 'SELECT ($1 <> 0) <> $2'",
          "CREATE OPERATOR = (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = qiv_bool_eq_int, COMMUTATOR = =, "
          "NEGATOR = <>)",
          "CREATE OPERATOR = (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = qiv_int_eq_bool, COMMUTATOR = =, "
          "NEGATOR = <>)",
          "CREATE OPERATOR <> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = qiv_bool_ne_int, COMMUTATOR = <>, "
          "NEGATOR = =)",
          "CREATE OPERATOR <> (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = qiv_int_ne_bool, COMMUTATOR = <>, "
          "NEGATOR = =)"})
        connection.Execute(QString::fromLatin1(sql));
}

// The SQLite demo's indexes, as a database administrator gives the server the ones its joins
// and date ranges need (ProdAdd's Prod_No for the bills' goods column, among them), once the
// rows are in. SQLite's collations are left out: the server's columns compare as it does.
void createIndexes(ado::Connection& connection, sqlite3* db)
{
    static const QRegularExpression collation(QStringLiteral(R"(\s+COLLATE\s+\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    StatementPtr indexes = prepare(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY rowid"));
    while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        QString create = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0)));
        connection.Execute(create.replace(collation, QString()));
    }
}

} // namespace

void MakeDemoOnServer(ado::Connection& connection, const DemoOptions& options)
{
    DemoOptions resolved = options;
    if (!resolved.today.isValid())
        resolved.today = common::Today();

    // The rows are those of the SQLite demo, written first into a file of our own.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ado::DbError(-1, QStringLiteral("demo"),
                           QStringLiteral("Cannot make a temporary folder for the demo data"));
    const QString path = folder.filePath(QStringLiteral("demo.db"));
    MakeDemoDatabase(path, resolved);

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (opened != SQLITE_OK)
        fail(raw, QStringLiteral("Cannot read the demo data"));

    const bool postgres = connection.Description().startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
    if (postgres)
        createBooleanOperators(connection);

    StatementPtr tables = prepare(db.get(), QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' "
                                                           "AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
        const QString create = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 1)));
        connection.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        connection.Execute(tsqlTable(create));

        // Which columns are Bit: their 0 and 1 are written as '0' and '1', which a Bit and a
        // boolean column both take.
        std::vector<bool> bit;
        QStringList columns;
        StatementPtr info = prepare(db.get(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2)));
            columns << (QLatin1Char('[') + name + QLatin1Char(']'));
            bit.push_back(type.compare(QLatin1String("BIT"), Qt::CaseInsensitive) == 0);
        }
        const QString head = QStringLiteral("INSERT INTO %1(%2) VALUES").arg(table, columns.join(QLatin1Char(',')));

        // In the order SQLite keeps them (a WITHOUT ROWID table: by its primary key).
        StatementPtr rows = prepare(db.get(), QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        QString sql;
        int inStatement = 0;
        const auto flush = [&] {
            if (inStatement > 0)
                connection.Execute(sql);
            sql.clear();
            inStatement = 0;
        };
        for (;;) {
            const int step = sqlite3_step(rows.get());
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW)
                fail(db.get(), QStringLiteral("Cannot read the demo data"));
            QStringList values;
            for (int c = 0; c < int(bit.size()); ++c) {
                switch (sqlite3_column_type(rows.get(), c)) {
                case SQLITE_NULL:
                    values << QStringLiteral("NULL");
                    break;
                case SQLITE_INTEGER: {
                    const QString number = QString::number(sqlite3_column_int64(rows.get(), c));
                    values << (bit[size_t(c)] ? QLatin1Char('\'') + number + QLatin1Char('\'') : number);
                    break;
                }
                case SQLITE_FLOAT:
                    values << QString::number(sqlite3_column_double(rows.get(), c), 'g', 17);
                    break;
                default:
                    values << textLiteral(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), c)),
                                          sqlite3_column_bytes(rows.get(), c)));
                }
            }
            sql += (inStatement == 0 ? head : QStringLiteral(",")) + QLatin1Char('(') + values.join(QLatin1Char(','))
                   + QLatin1Char(')');
            if (++inStatement == kRowsPerStatement)
                flush();
        }
        flush();
        // Statistics for the query planner, as a maintained server database has them: table
        // by table, since the whole database at 100k rows a table takes longer than a
        // statement's time limit.
        if (postgres)
            connection.Execute(QStringLiteral("ANALYZE ") + table);
    }
    createIndexes(connection, db.get());
}

} // namespace demo
