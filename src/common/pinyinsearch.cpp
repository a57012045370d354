#include "common/pinyinsearch.h"

#include "common/pinyin.h"

#include <algorithm>

namespace common {

bool TypedAsPinyin(const QString& typed)
{
    const QString folded = FoldForMatching(typed);
    return !folded.isEmpty()
           && std::all_of(folded.begin(), folded.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

ado::RowPass PinyinRowPass(const QString& keyField, const QString& nameField, const QString& typed)
{
    return {{keyField, nameField}, [folded = FoldForMatching(typed)](const QStringList& texts) {
                // The key as LIKE compares it (ASCII letters without case); the name folded.
                return QStringView(texts[0]).contains(folded, Qt::CaseInsensitive)
                       || PinyinText(texts[1]).Contains(folded);
            }};
}

} // namespace common
