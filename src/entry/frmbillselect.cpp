/*
 * frmBillSelect hosts one CtlBillMultiVer, passes it the module-wide settings in Form_Load, and
 * turns the control's three button signals into closeWith calls that store the results and accept
 * the dialog.
 */
#include "entry/frmbillselect.h"

#include "billsearch/ctlbillmultiver.h"
#include "entry/closewith.h"
#include "entry/modulestate.h"
#include "forms/formgeometry.h"
#include "forms/twips.h"

namespace entry {

frmBillSelect::frmBillSelect(QWidget* parent) : DialogForm(parent), m_control(new billsearch::CtlBillMultiVer(this))
{
    setObjectName(QStringLiteral("frmBillSelect"));
    setWindowTitle(QStringLiteral("单据查找"));
    m_control->setObjectName(QStringLiteral("CtlBillMultiVer"));
    forms::PlaceInTwips(m_control, 0, 0, 8415, 5670);
    forms::SetClientSizeCentred(this, 8370, 5625);

    // OK stores the key, SQL and table; Exit writes all three empty; a double-click writes the
    // current key alone.
    connect(m_control, &billsearch::CtlBillMultiVer::OKClick, this,
            [this] { closeWith(*this, *m_control, Outcome::OK); });
    connect(m_control, &billsearch::CtlBillMultiVer::ExitClick, this,
            [this] { closeWith(*this, *m_control, Outcome::Exit); });
    connect(m_control, &billsearch::CtlBillMultiVer::DblClick, this,
            [this] { closeWith(*this, *m_control, Outcome::DoubleClick); });
}

void frmBillSelect::Form_Load()
{
    m_control->SetConnection(gConnection);
    m_control->BillType(gCurBillType);
    m_control->SortDesc(gSortDesc);
    m_control->InitSQL(gInitSQL);
    // Zero or less leaves the control's own key column length.
    if (gKeyColumnLen > 0)
        m_control->KeyColumnLen(gKeyColumnLen);
    // The list of bills is named after the dialog's caption for accessibility tools.
    if (auto* grid = m_control->findChild<QWidget*>(QStringLiteral("VSG")))
        grid->setAccessibleName(windowTitle());
    // Runs last, after the connection, kind, sort order and SQL have all been passed.
    m_control->InitControls();
}

void frmBillSelect::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    // Takes margins of 100 and 350 twips off the form's outer width and height.
    forms::FollowFormSize(this, m_control, 100, 350);
}

} // namespace entry
