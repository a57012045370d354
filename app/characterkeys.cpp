/*
 * Splits text into the characters a user types, keeping each surrogate pair whole, and delivers
 * one character to a widget as a key press and release that carry it as text.
 */
#include "characterkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

QStringList TypedCharacters(const QString& text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        characters << text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
    }
    return characters;
}

void SendCharacterKey(QWidget* target, const QString& character)
{
    // ASCII letters and digits carry their key code; other characters arrive as text only.
    const QChar first = character.isEmpty() ? QChar() : character.at(0);
    // Only a single ASCII character gets a key code, its upper case ("a" gives 0x41, Key_A);
    // anything else, a pair included, is Key_unknown.
    const int key = character.size() == 1 && first.unicode() < 0x80 ? first.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}
