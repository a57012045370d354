#include "entry/frmmaterialselect.h"

#include "common/errorbox.h"
#include "entry/closewith.h"
#include "entry/layoutmemory.h"
#include "entry/modulestate.h"
#include "forms/formgeometry.h"
#include "forms/twips.h"
#include "material/ctlmaterialver.h"

namespace entry {

frmMaterialSelect::frmMaterialSelect(QWidget* parent)
    : DialogForm(parent), m_control(new material::CtlMaterialVer(this))
{
    setObjectName(QStringLiteral("frmMaterialSelect"));
    setWindowTitle(QStringLiteral("物料自由选择"));
    m_control->setObjectName(QStringLiteral("CtlMaterialVer"));
    forms::PlaceInTwips(m_control, 0, 0, 8925, 6780);
    forms::SetClientSizeCentred(this, 8895, 6915);

    connect(m_control, &material::CtlMaterialVer::OKClick, this, &frmMaterialSelect::onOKClick);
    connect(m_control, &material::CtlMaterialVer::ExitClick, this, [this] { closeWith(*this, PickResults{}); });
}

void frmMaterialSelect::Form_Load()
{
    m_control->SetConnection(gConnection);
    // A choice the user made in a grid's menu (拼音检索) stands over the host's default.
    const std::optional<bool> chosen = gRememberLayout ? LayoutMemory::PinyinChoice() : std::nullopt;
    m_control->PinyinSearch(chosen.value_or(gPinyinSearch));
    connect(m_control, &material::CtlMaterialVer::PinyinSearchChosen, this, [](bool on) {
        if (gRememberLayout)
            LayoutMemory::KeepPinyinChoice(on);
    });
    m_control->InitSQL(gInitSQL);
    m_control->InitControls();
}

void frmMaterialSelect::onOKClick()
{
    // The table is made first: when that fails nothing is written and the user keeps
    // the chosen list to try again or leave.
    PickResults results;
    try {
        results.resultTable = m_control->ResultTable();
    } catch (...) {
        common::ShowErrorBox(QStringLiteral("返回结果临时表时发生错误!"), common::kErrorCaption,
                             common::CurrentFailure(1));
        return;
    }
    closeWith(*this, results);
}

void frmMaterialSelect::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    forms::FollowFormSize(this, m_control, 100, 400);
}

} // namespace entry
