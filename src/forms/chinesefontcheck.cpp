#include "forms/chinesefontcheck.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace forms {

bool HasChineseFont()
{
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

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
