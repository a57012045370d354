/*
 * Builds the process-count dialog around one CtlPDCount. The constructor sizes the form, fills it
 * with the control and routes the control's OK, Exit and double-click signals to closeWith with
 * the matching outcome. Form_Load hands the control the module-wide connection, sort order and
 * extra condition. Resizes keep the control over the client area.
 */
#include "entry/frmsel_pdcount.h"

#include "entry/closewith.h"
#include "entry/modulestate.h"
#include "forms/formgeometry.h"
#include "pdcount/ctlpdcount.h"

namespace entry {

frmSel_PDCount::frmSel_PDCount(QWidget* parent) : DialogForm(parent), m_control(new pdcount::CtlPDCount(this))
{
    setObjectName(QStringLiteral("frmSel_PDCount"));
    setWindowTitle(QStringLiteral("工序计数查找"));
    m_control->setObjectName(QStringLiteral("CtlPDCount"));
    forms::SetClientSizeCentred(this, 8235, 5430);
    m_control->setGeometry(rect());

    connect(m_control, &pdcount::CtlPDCount::OKClick, this, [this] { closeWith(*this, *m_control, Outcome::OK); });
    connect(m_control, &pdcount::CtlPDCount::ExitClick, this, [this] { closeWith(*this, *m_control, Outcome::Exit); });
    connect(m_control, &pdcount::CtlPDCount::DblClick, this,
            [this] { closeWith(*this, *m_control, Outcome::DoubleClick); });
}

void frmSel_PDCount::Form_Load()
{
    m_control->SetConnection(gConnection);
    m_control->SortDesc(gSortDesc);
    m_control->InitSQL(gInitSQL);
    // InitControls comes last, so the settings above are already in place when the control starts.
    m_control->InitControls();
}

// The control fills the client area; its frame and grid follow the form by the form's rules.
void frmSel_PDCount::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    m_control->setGeometry(rect());
    m_control->FollowForm(this);
}

} // namespace entry
