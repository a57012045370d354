#pragma once

#include <QString>

// Texts as the component compares them and writes them into SQL.
namespace common {

/// The text without leading and trailing blanks. Only the blank character counts: tabs,
/// line breaks and other white space stay.
QString TrimBlanks(const QString& text);

/// A text as the inside of an SQL string literal: every apostrophe doubled.
QString SqlText(const QString& text);

} // namespace common
