#pragma once

#include "ado/connection.h"
#include "qivbillselect/gbilltype.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The module-wide values that clsMain, the dialog forms and the search controls share
// for the lifetime of the library (one set, not per object; GUI thread only).
namespace entry {

extern ado::ConnectionPtr gConnection; // the host's connection; none until Connect
extern QPointer<QWidget> gOwner;       // the host's owner of the dialogs; none: the active window
extern gBillType gCurBillType;         // the kind of the current or last pick
extern QString gInitSQL;               // the host's extra condition, unchanged
extern bool gSortDesc;                 // true: grids ordered by the key descending
extern qint16 gKeyColumnLen;           // width of a result temp table's key column
extern bool gPinyinSearch;             // true: the pickers' main boxes also find names by pinyin
extern bool gRememberLayout;           // dialogs keep their layout per user and kind
extern QString gBillID;                // results of the last pick
extern QString gResultSQL;
extern QString gResultTable;

/// Class_Initialize: settings and results back to their defaults; the connection, the
/// owner, the kind and the layout memory switch stay.
void ResetSettingsAndResults();

} // namespace entry
