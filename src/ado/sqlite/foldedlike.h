#pragma once

struct sqlite3;

namespace ado {

/// Makes LIKE (and the like() function) on `db` compare as under the suite's case- and
/// width-insensitive collation: a full-width letter or digit (ｔ, Ｔ, ０) matches its ASCII
/// form, and letter case is ignored for every letter, not only ASCII. The wildcards stay
/// ASCII '%' and '_', an ESCAPE character keeps its meaning, and every other character
/// (blanks included) compares as it is. Registered on the connections the component opens.
void RegisterFoldedLike(sqlite3* db);

/// The code point as the folded LIKE compares it (exposed for tests).
char32_t FoldForLike(char32_t c);

} // namespace ado
