#pragma once

class QLineEdit;

namespace forms {

/// Makes a text box select its whole text when it is entered: at once when the focus comes
/// by keyboard or by code, after the click when it comes by mouse (the click would place
/// the caret otherwise). Getting the focus back with its window changes nothing.
void SelectAllWhenEntered(QLineEdit* text);

} // namespace forms
