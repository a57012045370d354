#pragma once

class QComboBox;

namespace forms {

/// The text width in pixels of the widest item of a combo's list, in the list's font.
int WidestItemWidth(const QComboBox& combo);

/// Makes the combo's drop-down list open at least as wide as its widest item needs (the
/// text, the item's margins, the list's frame and a vertical scroll bar when the items
/// outnumber the rows shown), so that no item is cut; never narrower than the combo, never
/// wider than the screen it is on. Call it after the list was filled.
void FitListToItems(QComboBox& combo);

/// The width in pixels at which the combo's list opens: the list is opened, measured and
/// closed again. For a combo without items (whose list does not open) the width it would
/// open at.
int OpenedListWidth(QComboBox& combo);

} // namespace forms
