#include "forms/chinesefontcheck.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cstdio>

namespace forms {

QStringList SimplifiedChineseFamilies()
{
    static const char* const kPreferred[] = {
        "Noto Sans CJK SC",  "Noto Sans SC",      "Source Han Sans SC",  "Source Han Sans CN", "WenQuanYi Micro Hei",
        "WenQuanYi Zen Hei", "Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN",     "AR PL UKai CN",
    };
    // Only installed families: a missing one would be replaced by whatever the system
    // substitutes for it.
    QStringList families;
    for (const char* name : kPreferred)
        if (QFontDatabase::hasFamily(QLatin1String(name)))
            families << QLatin1String(name);
    return families;
}

QFont WithSimplifiedChinese(const QFont& font)
{
    static const QStringList chinese = SimplifiedChineseFamilies();
    if (chinese.isEmpty())
        return font;
    QFont result = font;
    // The family the font really resolves to (not an alias such as "Sans Serif", which
    // would itself fall back by the locale), then the Chinese ones.
    QStringList families{QFontInfo(font).family()};
    for (const QString& family : chinese)
        if (!families.contains(family))
            families << family;
    result.setFamilies(families);
    return result;
}

bool HasChineseFont() { return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(); }

void WarnOnceWithoutChineseFont()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    if (!HasChineseFont())
        std::fputs("QivBillSelect63: no installed font covers Simplified Chinese; the dialogs' texts will show as "
                   "boxes. Install one, on Debian the package fonts-noto-cjk.\n",
                   stderr);
}

} // namespace forms
