#pragma once

#include <QString>
#include <QStringList>

namespace flexgrid {
class FlexGrid;
}

// The keys a selection grid returns as chosen.
namespace common {

/// The keys of the data rows whose tick reads True, top to bottom, each without its
/// surrounding blanks. Throws std::runtime_error at a tick that reads as no Boolean.
QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn);

/// A key as an SQL string literal: between apostrophes, its own apostrophes doubled.
QString QuotedKey(const QString& key);

} // namespace common
