#pragma once

#include <QString>

namespace ado::tsql {

/// Rewrites a T-SQL statement of the subset the component issues into SQLite's dialect.
/// Works on tokens: string literals and bracketed names pass through untouched.
/// A statement outside the subset comes back unchanged.
QString RewriteForSqlite(const QString& sql);

} // namespace ado::tsql
