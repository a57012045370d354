#pragma once

#include "ado/connection.h"

#include <QStringList>
#include <algorithm>

namespace testsupport {

/// What users type compares as under the suite's case- and width-insensitive collation: the
/// same table for every engine. Keys stored, then each filter's LIKE '%filter%' and the keys
/// it finds (in key order).
struct FoldedLikeCase {
    const char* filter;
    const char* found; // keys joined by ","
};

inline const char* const kFoldedLikeKeys[] = {"tl01", "TL02", "ｔｌ０３", "ＴＬ０４", "xy06", "t l07", "％08"};

inline const FoldedLikeCase kFoldedLikeCases[] = {
    {"tl", "TL02,tl01,ＴＬ０４,ｔｌ０３"},
    {"TL", "TL02,tl01,ＴＬ０４,ｔｌ０３"},
    {"ｔｌ", "TL02,tl01,ＴＬ０４,ｔｌ０３"},
    {"ＴＬ", "TL02,tl01,ＴＬ０４,ｔｌ０３"},
    {"ｔL0", "TL02,tl01,ＴＬ０４,ｔｌ０３"}, // typed in mixed widths and letter cases
    {"ＸＹ０６", "xy06"},
    {"l01", "tl01"},
    {"t l", "t l07"},                        // a blank is a blank
    {"tl0_", "TL02,tl01,ＴＬ０４,ｔｌ０３"}, // the ASCII wildcards keep their meaning
    {"ｔｌ0%3", "ｔｌ０３"},
    {"l07 ", ""},   // a trailing blank in the pattern still needs one in the key
    {"％", "％08"}, // a full-width percent sign is no wildcard
    {"\\", ""},     // nor is a backslash an escape character
};

/// The keys `filter` finds on `connection`, whose table ##FoldedLike holds kFoldedLikeKeys.
inline QString FoldedLikeFound(ado::Connection& connection, const char* filter)
{
    const ado::RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT K FROM ##FoldedLike WHERE K LIKE '%")
                                                      + QString::fromUtf8(filter) + QStringLiteral("%'"));
    QStringList keys;
    for (int r = 0; r < rows->RowCount(); ++r)
        keys << rows->Text(r, 0);
    std::sort(keys.begin(), keys.end());
    return keys.join(QLatin1Char(','));
}

/// Makes ##FoldedLike on `connection`.
inline void MakeFoldedLikeTable(ado::Connection& connection)
{
    connection.Execute(QStringLiteral("CREATE TABLE ##FoldedLike(K Varchar(10))"));
    QStringList keys;
    for (const char* key : kFoldedLikeKeys)
        keys << QString::fromUtf8(key);
    connection.InsertRows({QStringLiteral("##FoldedLike"), QStringLiteral("(K)")}, keys);
}

} // namespace testsupport
