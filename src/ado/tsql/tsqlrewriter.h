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

} // namespace ado::tsql
