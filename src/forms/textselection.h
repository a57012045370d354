#pragma once

#include <Qt>

class QLineEdit;

namespace forms {

/// Selects a text box's whole text as it is entered: at once when the focus comes by
/// keyboard or by code, after the click when it comes by mouse (the click would place the
/// caret otherwise). Getting the focus back with the window (or from a popup) changes
/// nothing. Returns whether the box was entered by the user (not by the window).
bool SelectTextOnEntry(QLineEdit* box, Qt::FocusReason reason);

/// Makes a text box select its whole text whenever it is entered, as SelectTextOnEntry does.
void SelectAllWhenEntered(QLineEdit* text);

} // namespace forms
