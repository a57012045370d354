#include "common/resulttable.h"

#include "ado/connection.h"
#include "common/sqltext.h"
#include "flexgrid/flexgrid.h"

#include <stdexcept>

namespace common {

QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn)
{
    QStringList keys;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const std::optional<bool> tick = flexgrid::TextToBoolean(grid.TextMatrix(row, tickColumn));
        if (!tick)
            throw std::runtime_error("类型不匹配: " + grid.TextMatrix(row, tickColumn).toStdString());
        if (*tick)
            keys << grid.TextMatrix(row, keyColumn).trimmed();
    }
    return keys;
}

QString QuotedKey(const QString& key) { return QLatin1Char('\'') + SqlText(key) + QLatin1Char('\''); }

QString QuotedKeyList(const QStringList& keys)
{
    QStringList items;
    for (const QString& key : keys)
        items << QuotedKey(key);
    return items.join(QLatin1Char(','));
}

void FillResultTable(ado::Connection& connection, const QString& name, const QString& keyColumn,
                     const QString& columnType, const QStringList& keys, const QString& closing)
{
    connection.Execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral("([") + keyColumn + QStringLiteral("] ")
                       + columnType + QStringLiteral(")"));
    QStringList inserts;
    for (const QString& key : keys)
        inserts << QStringLiteral("INSERT INTO ") + name + QStringLiteral("([") + keyColumn
                       + QStringLiteral("]) VALUES(") + QuotedKey(key) + QStringLiteral(")") + closing;
    connection.ExecuteBatch(inserts);
}

} // namespace common
