#pragma once

namespace forms {

/// Every text of the dialogs is Simplified Chinese: without a font that covers it each
/// character shows as a box. Warns once per process on stderr, naming the font package,
/// when no installed font does. Needs a QGuiApplication.
void WarnOnceWithoutChineseFont();

/// Whether an installed font covers Simplified Chinese.
bool HasChineseFont();

} // namespace forms
