// The rewriter takes any text in each of its dialects (SQLite, PostgreSQL): it never crashes,
// ends in a result or a DbError, and its result is at most a small constant factor longer
// than its input.

#include "ado/dberror.h"
#include "ado/tsql/tsqlrewriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // PostgreSQL's catalogue of temp tables is the longest replacement: 10 characters
    // (sysObjects) become about 350.
    const struct {
        ado::tsql::SqliteStatement (*rewrite)(const QString&);
        qsizetype factor;
    } dialects[] = {{&ado::tsql::RewriteForSqliteTyped, 32}, {&ado::tsql::RewriteForPostgresTyped, 40}};
    for (const auto& dialect : dialects) {
        try {
            const ado::tsql::SqliteStatement out = dialect.rewrite(sql);
            if (out.sql.size() > dialect.factor * sql.size() + 64) {
                std::fprintf(stderr, "rewriting grew %lld characters to %lld\n", static_cast<long long>(sql.size()),
                             static_cast<long long>(out.sql.size()));
                std::abort();
            }
        } catch (const ado::DbError&) {
            // refused (nested too deep): a clean end
        }
    }
    return 0;
}
