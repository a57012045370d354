#pragma once

#include <QFont>
#include <QStringList>

namespace forms {

/// The installed font families that draw Han characters in their Simplified Chinese forms,
/// best first (Noto Sans CJK SC, Source Han Sans SC, WenQuanYi, ...). Empty when none is
/// installed.
QStringList SimplifiedChineseFamilies();

/// The font with Simplified Chinese families after its own: Latin letters and digits keep
/// the font's own family, Han characters are drawn from a Simplified Chinese font whatever
/// the process's locale (the system's fallback follows the locale, and under C.UTF-8 picks
/// Japanese glyph forms). The component gives it to its own windows only.
QFont WithSimplifiedChinese(const QFont& font);

/// Every text of the dialogs is Simplified Chinese: without a font that covers it each
/// character shows as a box. Warns once per process on stderr, naming the font package,
/// when no installed font does. Needs a QGuiApplication.
void WarnOnceWithoutChineseFont();

/// Whether an installed font covers Simplified Chinese.
bool HasChineseFont();

} // namespace forms
