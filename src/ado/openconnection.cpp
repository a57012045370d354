#include "ado/connection.h"

namespace ado {

// Placeholder until the backends land: every URL is refused with a readable error.
ConnectionPtr OpenConnection(const QString& url, OpenMode)
{
    throw DbError(-1, QStringLiteral("QivBillSelect63"),
                  QStringLiteral("No database backend handles \"%1\".").arg(MaskPassword(url)));
}

} // namespace ado
