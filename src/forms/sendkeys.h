#pragma once

class QWidget;

namespace forms {

/// Moves the focus on from the focused widget as the Tab key does (SendKeys "{TAB}").
void SendTabKey();

} // namespace forms
