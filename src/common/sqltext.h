#pragma once

#include <QString>

// How typed texts go into the SQL the component assembles.
namespace common {

/// A text as the inside of an SQL string literal: every apostrophe doubled.
QString SqlText(const QString& text);

/// Removes leading and trailing blanks: the blank character only; tabs and line breaks
/// stay, as the hosts' extra conditions are trimmed.
QString TrimBlanks(const QString& text);
/// The same, cutting a text of its own in place instead of copying it.
QString TrimBlanks(QString&& text);

} // namespace common
