#include "common/resulttable.h"

#include "ado/connection.h"
#include "common/sqltext.h"
#include "common/temptable.h"
#include "flexgrid/flexgrid.h"

#include <stdexcept>

namespace common {

namespace {

const QString kTickKey = QStringLiteral("IsSelected");

QStringList tickedKeys(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return TickedKeys(grid, grid.ColIndex(keyColumn), grid.ColIndex(kTickKey));
}

void insertKeys(ado::Connection& connection, const QString& name, const QString& insertColumns,
                const QStringList& keys, const QString& closing)
{
    connection.InsertRows({name, insertColumns, closing}, keys);
}

} // namespace

QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn)
{
    QStringList keys;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const std::optional<bool> tick = grid.BooleanMatrix(row, tickColumn);
        if (!tick)
            throw std::runtime_error("类型不匹配: " + grid.TextMatrix(row, tickColumn).toStdString());
        if (*tick)
            keys << TrimBlanks(grid.TextMatrix(row, keyColumn));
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

QString CurrentKey(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    const int column = grid.ColIndex(keyColumn);
    if (grid.Row() < grid.FixedRows() || column < 0)
        return {};
    return TrimBlanks(grid.TextMatrix(grid.Row(), column));
}

bool HasKeysAndTicks(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return grid.Rows() > grid.FixedRows() && grid.Cols() > grid.FixedCols() && grid.ColIndex(keyColumn) >= 0
           && grid.ColIndex(kTickKey) >= 0;
}

QString TickedKeyList(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return HasKeysAndTicks(grid, keyColumn) ? QuotedKeyList(tickedKeys(grid, keyColumn)) : QString();
}

void FillResultTable(ado::Connection& connection, const QString& name, const QString& columnDefinition,
                     const QString& insertColumns, const QStringList& keys, const QString& closing)
{
    connection.Execute(QStringLiteral("CREATE TABLE ") + name + columnDefinition);
    insertKeys(connection, name, insertColumns, keys, closing);
}

QString MakeResultTable(ado::Connection& connection, const flexgrid::FlexGrid& grid, const QString& keyColumn,
                        const QString& columnDefinition, const QString& insertColumns, int& line, const QString& closing)
{
    if (!HasKeysAndTicks(grid, keyColumn))
        return {};
    line = 3;
    const QString name = NewTempTableName(&connection);
    line = 4;
    connection.Execute(QStringLiteral("CREATE TABLE ") + name + columnDefinition);
    line = 5;
    insertKeys(connection, name, insertColumns, tickedKeys(grid, keyColumn), closing);
    return name;
}

} // namespace common
