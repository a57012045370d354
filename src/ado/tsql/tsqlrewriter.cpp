#include "ado/tsql/tsqlrewriter.h"

namespace ado::tsql {

QString RewriteForSqlite(const QString& sql)
{
    return sql; // placeholder until the rewriting lands
}

} // namespace ado::tsql
