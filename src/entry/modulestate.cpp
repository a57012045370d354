/*
 * Defines the module-wide values with their starting values; ResetSettingsAndResults sets its own
 * defaults, which differ from these for gSortDesc and gKeyColumnLen.
 */
#include "entry/modulestate.h"

namespace entry {

ado::ConnectionPtr gConnection;
QPointer<QWidget> gOwner;
gBillType gCurBillType = gBillTypeBack;
QString gInitSQL;
bool gSortDesc = false;
qint16 gKeyColumnLen = 0;
bool gPinyinSearch = false;
bool gRememberLayout = true;
QString gBillID;
QString gResultSQL;
QString gResultTable;

void ResetSettingsAndResults()
{
    gResultSQL.clear();
    gResultTable.clear();
    gInitSQL.clear();
    gBillID.clear();
    gSortDesc = true;
    gKeyColumnLen = 30;
    gPinyinSearch = false;
}

} // namespace entry
