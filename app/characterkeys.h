#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/// The text as the characters a user types one by one: a character outside the basic
/// plane (an emoji, a rare CJK ideograph) is one character of two UTF-16 units.
QStringList TypedCharacters(const QString& text);

/// Sends one character to target as a keyboard does: one key press and one release that
/// carry the whole character as their text (both units of a surrogate pair, as an input
/// method delivers them; a half alone is dropped by a text box).
void SendCharacterKey(QWidget* target, const QString& character);
