#pragma once

#include <QHash>
#include <QString>

namespace ado::tsql {

/// A statement rewritten for SQLite, with what the rewriting learnt about the declared
/// types of result columns that SQLite cannot report itself (an expression has no
/// declared type there): for `IsSelected=CAST(0 AS Bit)` the entry "ISSELECTED" → "Bit".
/// Keys are result column names in upper case; values are T-SQL type names.
struct SqliteStatement {
    QString sql;
    QHash<QString, QString> columnTypes;
    /// PostgreSQL only: the spelling the statement gives each name that the server folds to
    /// lower case ("bill_no" → "Bill_No"), so result columns keep the names as written.
    QHash<QString, QString> nameSpellings = {};
};

/// Rewrites a T-SQL statement of the subset the component issues into SQLite's dialect.
/// Works on tokens: string literals and bracketed names pass through untouched.
/// A statement outside the subset comes back unchanged. Any text is handled in bounded
/// stack and comes back at most a small constant factor longer; a text that nests
/// parentheses more than 100 deep is refused with a DbError.
///
/// The subset:
///  - `alias=expr` select items become `expr AS alias` (select lists only);
///  - ISNULL(a,b) becomes IFNULL(a,b);
///  - CAST(x AS Char(n)) pads with blanks and cuts to n characters, NULL staying NULL
///    (the operand is written once, here and in every other cast);
///    CAST(x AS Varchar(n)) cuts to n; CAST(x AS Bit) gives 0, 1 or NULL; casts to
///    Date and DateTime give ISO text;
///  - `+` in a chain of operands holding a string literal, a character cast or a
///    string function becomes `||`;
///  - #name and ##name temp tables become TEMP tables under the same (quoted) name;
///  - a Char/Varchar(n) column of CREATE TABLE refuses longer values through a CHECK;
///  - tempdb..sysObjects and sysObjects become the temp and main SQLite catalogues
///    with the columns name, xtype and type (name compared ignoring case);
///  - N'text' literals lose their N;
///  - SELECT [DISTINCT] TOP n (or TOP (n)) becomes a LIMIT n closing that query.
QString RewriteForSqlite(const QString& sql);

/// As RewriteForSqlite, with the declared types of cast result columns.
SqliteStatement RewriteForSqliteTyped(const QString& sql);

/// Rewrites the same subset into PostgreSQL's dialect (the same tokenizer, tree and walk, with
/// PostgreSQL's table of rules):
///  - bracketed and "quoted" names become the names PostgreSQL folds bare ones to (lower
///    case), quoted only where that name is reserved or no plain word; temp table names
///    (#name, ##name, [##name]) keep their letters, always quoted;
///  - `alias=expr` select items become `expr AS alias`; TOP n becomes LIMIT n;
///  - ISNULL(a,b) becomes COALESCE(a,b), a bare number as b quoted so that it takes a's type;
///  - CAST(x AS Char(n)) becomes rpad(CAST(x AS text),n): padded with blanks and cut to n,
///    NULL staying NULL, its blanks kept through ||; CAST(x AS Bit) becomes a boolean;
///    DateTime becomes timestamp, NVarchar varchar, TinyInt smallint, Money numeric(19,4);
///  - `+` in a chain holding character data becomes `||`;
///  - [NOT] LIKE becomes [NOT] ILIKE with ESCAPE '' (letter case ignored and no escape
///    character, as SQL Server's default collation compares); an ESCAPE given stays;
///  - every ORDER BY item gets SQL Server's NULL order: NULLS FIRST ascending, NULLS LAST
///    descending;
///  - #name and ##name tables become TEMP tables of the session under the same name; a
///    Char/Varchar(n) column of CREATE TABLE becomes bpchar (trailing blanks ignored by = and
///    IN, as on SQL Server) with a CHECK that refuses longer values;
///  - tempdb..sysObjects and sysObjects become the session's temp tables and the visible
///    tables of pg_class, with the columns name, xtype and type;
///  - N'text' loses its N; a literal holding a backslash is written E'...' with the
///    backslash doubled, so it stays literal whatever standard_conforming_strings says.
QString RewriteForPostgres(const QString& sql);

/// As RewriteForPostgres, with the types of cast result columns and the names' spellings.
SqliteStatement RewriteForPostgresTyped(const QString& sql);

} // namespace ado::tsql
