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
                return FoldForMatching(texts[0]).contains(folded) || PinyinText(texts[1]).Contains(folded);
            }};
}

} // namespace common
