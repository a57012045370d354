// The rewriter takes any text: it never crashes, ends in a result or a DbError, and its
// result is at most a small constant factor longer than its input.

#include "ado/dberror.h"
#include "ado/tsql/tsqlrewriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ado::tsql::SqliteStatement out = ado::tsql::RewriteForSqliteTyped(sql);
        if (out.sql.size() > 32 * sql.size() + 64) {
            std::fprintf(stderr, "rewriting grew %lld characters to %lld\n", static_cast<long long>(sql.size()),
                         static_cast<long long>(out.sql.size()));
            std::abort();
        }
    } catch (const ado::DbError&) {
        // refused (nested too deep): a clean end
    }
    return 0;
}
