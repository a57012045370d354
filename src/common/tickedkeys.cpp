/*
 * Reads the keys of ticked rows from a grid and quotes keys for SQL literals.
 */
#include "common/tickedkeys.h"

#include "common/sqltext.h"
#include "flexgrid/flexgrid.h"

#include <stdexcept>

namespace common {

QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn)
{
    QStringList keys;
    // Only data rows are walked, from FixedRows up to Rows, so a grid with no data rows gives an
    // empty list.
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const std::optional<bool> tick = flexgrid::TextToBoolean(grid.TextMatrix(row, tickColumn));
        // The exception names the offending cell text, and no partial list is returned.
        if (!tick)
            throw std::runtime_error("类型不匹配: " + grid.TextMatrix(row, tickColumn).toStdString());
        if (*tick)
            keys << TrimBlanks(grid.TextMatrix(row, keyColumn));
    }
    return keys;
}

// A key with an apostrophe has it doubled inside the quotes, so O'Neil becomes 'O''Neil'.
QString QuotedKey(const QString& key) { return QLatin1Char('\'') + SqlText(key) + QLatin1Char('\''); }

} // namespace common
