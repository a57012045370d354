#pragma once

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}
namespace flexgrid {
class FlexGrid;
}
namespace common {
class SharedTickedKeys;
}

// What a selection grid returns as chosen: the current key, the ticked keys as a quoted list
// and a result temp table holding them. The callers read these inside their own error handling.
namespace common {

/// The keys of the data rows whose tick reads True, top to bottom, each without its
/// surrounding blanks and each once, where its first ticked row is. Throws std::runtime_error at a tick that reads as no Boolean.
QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn);

/// Keeps the first of each key, in order: a key on several rows is named once.
void KeepFirstOfEach(QStringList& keys);

/// The same for the columns keyed keyColumn and "IsSelected".
QStringList TickedKeys(const flexgrid::FlexGrid& grid, const QString& keyColumn);

/// A key as an SQL string literal: between apostrophes, its own apostrophes doubled.
QString QuotedKey(const QString& key);

/// The keys as an SQL IN list: 'A1','B2' (no blanks); "" for none. Written in one pass
/// into a string reserved for the whole list: OK builds it for every ticked row.
QString QuotedKeyList(const QStringList& keys);

/// The key of the current row without its surrounding blanks; "" when the current row is
/// no data row or the grid has no column keyed keyColumn.
QString CurrentKey(const flexgrid::FlexGrid& grid, const QString& keyColumn);

/// Whether the grid has data rows, data columns, a column keyed keyColumn and a tick
/// column ("IsSelected"): the condition for a list of ticked keys and a result table.
bool HasKeysAndTicks(const flexgrid::FlexGrid& grid, const QString& keyColumn);

/// The ticked keys quoted and joined by commas; "" without keys and ticks. The keys are
/// read through `ticked`.
QString TickedKeyList(const flexgrid::FlexGrid& grid, const QString& keyColumn, SharedTickedKeys& ticked);

/// Creates the table: "CREATE TABLE " + name + columnDefinition, then inserts each key:
/// "INSERT INTO " + name + insertColumns + " VALUES(" + quoted key + ")" + closing, in order.
/// Throws ado::DbError on a failure; what ran stays.
void FillResultTable(ado::Connection& connection, const QString& name, const QString& columnDefinition,
                     const QString& insertColumns, const QStringList& keys, const QString& closing = QString());

/// Makes a new result temp table on connection holding the ticked keys of the grid (read
/// through `ticked`), as FillResultTable writes it. Returns the name (also for an empty
/// table); "" and no statement without keys and ticks. `line` follows the steps (3 name,
/// 4 create, 5 inserts); a failure is thrown.
QString MakeResultTable(ado::Connection& connection, const flexgrid::FlexGrid& grid, const QString& keyColumn,
                        SharedTickedKeys& ticked, const QString& columnDefinition, const QString& insertColumns,
                        int& line, const QString& closing = QString());

} // namespace common
