/*
 * clsMain is the host's interface: each setter and getter reads or writes a module-wide variable
 * shared with the dispatch and the forms, so a value set on one instance is seen by every dialog
 * opened afterwards. Connect stores the connection that the forms pass to their controls in
 * Form_Load. BillID, ResultSQL and ResultTable read what the last pick's closeWith wrote.
 */
#include "qivbillselect/clsmain.h"

#include "ado/hostdatabase.h"
#include "entry/dispatch.h"
#include "entry/modulestate.h"

#include <QApplication>
#include <stdexcept>

using namespace entry;

// Every new instance runs ResetSettingsAndResults before any setter can be called.
clsMain::clsMain() { ResetSettingsAndResults(); }
clsMain::~clsMain() = default;

void clsMain::Connect(qivbillselect::ConnectionPtr connection) { gConnection = ado::FromHandle(std::move(connection)); }
void clsMain::Connect(const QSqlDatabase& database) { gConnection = ado::AdoptDatabase(database); }
void clsMain::SetOwner(QWidget* owner) { gOwner = owner; }
// Only stored: ShowBillSelect overwrites gCurBillType with its own argument.
void clsMain::BillType(gBillType kind) { gCurBillType = kind; }
QString clsMain::ResultSQL() const { return gResultSQL; }
QString clsMain::InitSQL() const { return gInitSQL; }
void clsMain::InitSQL(const QString& value) { gInitSQL = value; }
qint16 clsMain::KeyColumnLen() const { return gKeyColumnLen; }
void clsMain::KeyColumnLen(qint16 value) { gKeyColumnLen = value; }

void clsMain::ShowBillSelect(gBillType parBillType)
{
    // Widgets without a QApplication abort the process; a host gets a reason instead.
    if (OpensDialog(parBillType) && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("ShowBillSelect opens a dialog, which needs a QApplication: create one first.");
    // Returns when the dialog closes. It returns at once for a kind with no dispatch row, or while
    // another pick is open.
    entry::ShowBillSelect(parBillType);
}

QString clsMain::BillID() const { return gBillID; }
QVariant clsMain::ResultTable() const { return gResultTable; }
bool clsMain::SortDesc() const { return gSortDesc; }
void clsMain::SortDesc(bool value) { gSortDesc = value; }

bool clsMain::PinyinSearch() const { return gPinyinSearch; }
void clsMain::PinyinSearch(bool value) { gPinyinSearch = value; }
bool clsMain::RememberLayout() const { return gRememberLayout; }
void clsMain::RememberLayout(bool value) { gRememberLayout = value; }
