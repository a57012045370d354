#pragma once

#include <Qt>

class QLineEdit;

namespace forms {

/// Selects a text box's whole text as it is entered, the way the filter boxes behave.
/// A mouse click would place the caret right after, so then the selection waits until
/// the click is done. Getting the focus back with the window (or from a popup) changes
/// nothing. Returns whether the box was entered by the user (not by the window).
bool SelectTextOnEntry(QLineEdit* box, Qt::FocusReason reason);

} // namespace forms
