#pragma once

#include "ado/recordset.h"

#include <QString>
#include <functional>

class QAction;
namespace flexgrid {
class FlexGrid;
}

// A search box that also finds rows by the pinyin of their names (clsMain's PinyinSearch).
namespace common {

/// Whether a typed text is one a pinyin search takes: after folding (FoldForMatching) ASCII
/// letters alone, at least one. Anything else (digits, blanks, wildcards, Han characters) is
/// searched as it always is.
bool TypedAsPinyin(const QString& typed);

/// The pass that finds a row by a typed text in place of the statement's LIKE clause on its
/// key and name: the key contains the text (letter case ignored, as LIKE does), or the name
/// does (full-width letters folded too), by itself or by its pinyin initials or full pinyin
/// (PinyinText). The fields are
/// named as the result names them. Safe on the reader thread.
ado::RowPass PinyinRowPass(const QString& keyField, const QString& nameField, const QString& typed);

/// The user's own choice of pinyin search: 拼音检索 (mnuPinyin), checkable, at the end of the
/// grid's context menu, checked as `isOn` says each time the menu opens. The caller takes
/// its triggered(bool) signal.
QAction* AddPinyinMenuItem(flexgrid::FlexGrid& grid, std::function<bool()> isOn);

} // namespace common
