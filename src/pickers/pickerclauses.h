#pragma once

#include "pickers/pickerdesign.h"

// The parts of a picker's filter clause, and its extra condition.
namespace pickers {

/// " AND ([tag] LIKE '%text%') " (bracketed) or " AND (tag LIKE '%text%') ", the text with
/// apostrophes doubled.
ClauseRule LikeTag(bool bracketed);

/// " AND (keyColumn LIKE '%text%'  OR nameColumn LIKE '%text%') ": a record found by its
/// number or its name.
ClauseRule KeyOrName(const char* keyColumn, const char* nameColumn);

/// before + the leading number of the text + after.
ClauseRule NumberEquals(const char* before, const char* after);

/// The number a text starts with, in plain decimal form: an optional sign, digits and one
/// decimal point, read up to the first other character; "0" when the text starts with no
/// number. "99.5x" → 99.5, "abc" → 0, ".5" → 0.5, "1e5" → 1, "-007.50" → -7.5.
QString LeadingNumber(const QString& text);

/// The host's extra condition as a picker keeps it: blanks around it and every
/// "TmpQueryTable." (any letter case) removed, a leading "AND " dropped, then
/// " AND (" + condition + ")"; "" when nothing is left. The letter case is kept.
QString NormalizePickerInitSQL(const QString& value);

} // namespace pickers
