#include "entry/frmbillselect.h"

#include "billsearch/ctlbillmultiver.h"
#include "entry/formgeometry.h"
#include "entry/modulestate.h"
#include "forms/twips.h"

namespace entry {

frmBillSelect::frmBillSelect(QWidget* parent)
    : DialogForm(parent), m_control(new billsearch::CtlBillMultiVer(this))
{
    setObjectName(QStringLiteral("frmBillSelect"));
    setWindowTitle(QStringLiteral("单据查找"));
    m_control->setObjectName(QStringLiteral("CtlBillMultiVer"));
    forms::PlaceInTwips(m_control, 0, 0, 8415, 5670);
    SetClientSizeCentred(this, 8370, 5625);

    connect(m_control, &billsearch::CtlBillMultiVer::OKClick, this, &frmBillSelect::onOKClick);
    connect(m_control, &billsearch::CtlBillMultiVer::ExitClick, this, &frmBillSelect::onExitClick);
    connect(m_control, &billsearch::CtlBillMultiVer::DblClick, this, &frmBillSelect::onDblClick);
}

void frmBillSelect::Form_Load()
{
    m_control->SetConnection(gConnection);
    m_control->BillType(gCurBillType);
    m_control->SortDesc(gSortDesc);
    m_control->InitSQL(gInitSQL);
    if (gKeyColumnLen > 0)
        m_control->KeyColumnLen(gKeyColumnLen);
    // The list of bills is named after the dialog's caption for accessibility tools.
    if (auto* grid = m_control->findChild<QWidget*>(QStringLiteral("VSG")))
        grid->setAccessibleName(windowTitle());
    m_control->InitControls();
}

void frmBillSelect::onOKClick()
{
    const auto sameKeys = m_control->ShareTickedKeys(); // ResultSQL and ResultTable read the ticks once
    gBillID = m_control->RusultID();
    gResultSQL = m_control->ResultSQL();
    gResultTable = m_control->ResultTable();
    accept();
}

void frmBillSelect::onExitClick()
{
    gBillID.clear();
    gResultSQL.clear();
    gResultTable.clear();
    accept();
}

void frmBillSelect::onDblClick()
{
    gBillID = m_control->RusultID();
    gResultSQL.clear();
    gResultTable.clear();
    accept();
}

void frmBillSelect::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    FollowFormSize(this, m_control, 100, 350);
}

namespace {
const bool registered = (RegisterForm(QStringLiteral("frmBillSelect"), [] { return std::make_unique<frmBillSelect>(); }),
                         true);
}

} // namespace entry
