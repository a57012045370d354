#include "qivbillselect/clsmain.h"

#include "entry/dispatch.h"
#include "entry/modulestate.h"

using namespace entry;

clsMain::clsMain() { ResetSettingsAndResults(); }
clsMain::~clsMain() = default;

void clsMain::Connect(std::shared_ptr<ado::Connection> connection) { gConnection = std::move(connection); }
void clsMain::BillType(gBillType kind) { gCurBillType = kind; }
QString clsMain::ResultSQL() const { return gResultSQL; }
QString clsMain::InitSQL() const { return gInitSQL; }
void clsMain::InitSQL(const QString& value) { gInitSQL = value; }
qint16 clsMain::KeyColumnLen() const { return gKeyColumnLen; }
void clsMain::KeyColumnLen(qint16 value) { gKeyColumnLen = value; }
void clsMain::ShowBillSelect(gBillType parBillType) { entry::ShowBillSelect(parBillType); }
QString clsMain::BillID() const { return gBillID; }
QVariant clsMain::ResultTable() const { return gResultTable; }
bool clsMain::SortDesc() const { return gSortDesc; }
void clsMain::SortDesc(bool value) { gSortDesc = value; }
