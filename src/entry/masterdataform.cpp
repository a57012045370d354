#include "entry/masterdataform.h"

#include "common/clsresize.h"
#include "entry/formgeometry.h"
#include "entry/modulestate.h"
#include "forms/twips.h"
#include "pickers/designs.h"
#include "pickers/masterdatapicker.h"

#include <algorithm>

namespace entry {

namespace {

const MasterDataFormDesign kForms[] = {
    {"frmCustomerSelect", "客户选择", 7110, 4815, "CtlCustomerVer1", pickers::CustomerPicker, 7125, 4815, false, true},
    {"frmGoodsSelect", "货品选择", 7815, 5520, "CtlGoodsVer1", pickers::GoodsPicker, 7815, 5535, true, false},
    {"frmStoreSelect", "物料仓选择", 6705, 4980, "CtlMStore1", pickers::StorePicker, 6735, 4935, true, false},
    {"frmSupplierSelect", "供应商选择", 6735, 4710, "CtlSupplierVer1", pickers::SupplierPicker, 6735, 4695, true, false},
};

} // namespace

MasterDataForm::MasterDataForm(const MasterDataFormDesign& design, QWidget* parent)
    : DialogForm(parent), m_design(design), m_control(new pickers::MasterDataPicker(design.picker(), this))
{
    setObjectName(QLatin1String(design.formName));
    setWindowTitle(QString::fromUtf8(design.designCaption));
    m_control->setObjectName(QLatin1String(design.controlName));
    // The control fills the client area: a design size a few twips beyond it is cut to it,
    // so that no edge of the picker lies outside the window.
    forms::PlaceInTwips(m_control, 0, 0, std::min(design.controlWidth, design.clientWidth),
                        std::min(design.controlHeight, design.clientHeight));
    SetClientSizeCentred(this, design.clientWidth, design.clientHeight);

    connect(m_control, &pickers::MasterDataPicker::OKClick, this, [this] { closeWith(Outcome::OK); });
    connect(m_control, &pickers::MasterDataPicker::ExitClick, this, [this] { closeWith(Outcome::Exit); });
    connect(m_control, &pickers::MasterDataPicker::DblClick, this, [this] { closeWith(Outcome::DoubleClick); });
}

MasterDataForm::~MasterDataForm() = default;

const MasterDataFormDesign* MasterDataForm::FindDesign(const QString& formName)
{
    for (const MasterDataFormDesign& design : kForms)
        if (formName == QLatin1String(design.formName))
            return &design;
    return nullptr;
}

void MasterDataForm::Form_Load()
{
    if (m_design.usesClsResize) {
        m_resize = std::make_unique<common::clsResize>();
        m_resize->oForm(this);
    }
    m_control->SetConnection(gConnection);
    if (m_design.passesSortDesc)
        m_control->SortDesc(gSortDesc);
    m_control->InitSQL(gInitSQL);
    m_control->InitControls();
}

// OK takes all three results, a double-click the current key alone, Return none; they are
// read in this order, and ResultTable (which makes the table) only on OK. ResultSQL and
// ResultTable read the ticks once.
void MasterDataForm::closeWith(Outcome outcome)
{
    const auto sameKeys = m_control->ShareTickedKeys();
    gBillID = outcome == Outcome::Exit ? QString() : m_control->RusultNo();
    gResultSQL = outcome == Outcome::OK ? m_control->ResultSQL() : QString();
    gResultTable = outcome == Outcome::OK ? m_control->ResultTable() : QString();
    accept();
}

void MasterDataForm::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    if (m_resize)
        m_resize->Resize();
    else if (!m_design.usesClsResize)
        FollowFormSize(this, m_control, 100, 350);
}

namespace {
const bool registered = [] {
    for (const MasterDataFormDesign& design : kForms)
        RegisterForm(QLatin1String(design.formName), [&design] { return std::make_unique<MasterDataForm>(design); });
    return true;
}();
} // namespace

} // namespace entry
