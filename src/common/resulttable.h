#pragma once

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}
namespace flexgrid {
class FlexGrid;
}

// The ticked keys of a selection grid, as a quoted list and as a result temp table.
namespace common {

/// The trimmed keys of the ticked data rows, top to bottom. A tick that reads as no
/// Boolean throws (a failure of the caller, reported by its error box).
QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn);

/// 'key' with its apostrophes doubled.
QString QuotedKey(const QString& key);

/// The keys as an SQL IN list: 'A1','B2' (no blanks); "" for none.
QString QuotedKeyList(const QStringList& keys);

/// Creates the result table `name` with the one column "([" + keyColumn + "] " + columnType
/// + ")" and inserts each key: "INSERT INTO " + name + "([" + keyColumn + "]) VALUES(" +
/// quoted key + ")" + closing, in order. Throws ado::DbError on a failure; what ran stays.
void FillResultTable(ado::Connection& connection, const QString& name, const QString& keyColumn,
                     const QString& columnType, const QStringList& keys, const QString& closing = QString());

} // namespace common
