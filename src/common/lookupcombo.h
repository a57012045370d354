#pragma once

#include <QString>

class QComboBox;

namespace ado {
class Connection;
}

// Combo boxes filled from the suite's dictionary tables.
namespace common {

/// Empties the combo (list and text) and fills its list with one statement on connection:
/// with a display column the items are the key padded to width characters (a longer key
/// whole, never cut), "|" and the name;
/// without one the key alone; surrounding blanks removed, empty items left out, in the
/// database's order.
/// An editable combo's list narrows as the user types (LookupNarrowing).
/// Every failure (blank table or key column, no connection, database error) ends the fill
/// silently with what was added so far.
void FillLookupCombo(ado::Connection* connection, QComboBox& combo, const QString& table, const QString& keyColumn,
                     const QString& displayColumn, qint16 width);

/// The statement FillLookupCombo runs (blank display column: the key alone).
QString LookupStatement(const QString& table, const QString& keyColumn, const QString& displayColumn, qint16 width);

/// The key part of a combo text: the text before the first separator ("|" when empty),
/// without its surrounding blanks; the text unchanged when it has no separator.
QString GetComboKey(const QString& text, const QString& separator = QString());

} // namespace common
