/*
 * Builds the customer, goods, store and supplier picker dialogs from one table of designs.
 * FindDesign looks a form name up in kForms. The constructor names, sizes and wires the form and
 * its MasterDataPicker from that design, and Form_Load passes the module-wide settings before
 * InitControls. The design also picks the layout: with usesClsResize, a clsResize made on load
 * drives resizing; otherwise the picker follows the form by fixed margins. The form holds its
 * design by reference, which the static kForms entries outlive.
 */
#include "entry/masterdataform.h"

#include "entry/layoutmemory.h"

#include "common/clsresize.h"
#include "entry/closewith.h"
#include "entry/modulestate.h"
#include "forms/formgeometry.h"
#include "forms/twips.h"
#include "pickers/designs.h"
#include "pickers/masterdatapicker.h"

#include <algorithm>

namespace entry {

namespace {

// Fields in MasterDataFormDesign order: form, caption, client width and height in twips, control
// name, picker design, control width and height, passesSortDesc, usesClsResize. For example, the
// customer picker's 7125 is wider than its 7110 client, so the constructor cuts it to 7110.
const MasterDataFormDesign kForms[] = {
    {"frmCustomerSelect", "客户选择", 7110, 4815, "CtlCustomerVer1", pickers::CustomerPicker, 7125, 4815, false, true},
    {"frmGoodsSelect", "货品选择", 7815, 5520, "CtlGoodsVer1", pickers::GoodsPicker, 7815, 5535, true, false},
    {"frmStoreSelect", "物料仓选择", 6705, 4980, "CtlMStore1", pickers::StorePicker, 6735, 4935, true, false},
    {"frmSupplierSelect", "供应商选择", 6735, 4710, "CtlSupplierVer1", pickers::SupplierPicker, 6735, 4695, true,
     false},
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
    forms::SetClientSizeCentred(this, design.clientWidth, design.clientHeight);

    // The current key of a master-data pick is its number (RusultNo).
    const auto close = [this](Outcome outcome) {
        closeWith(*this, *m_control, outcome, &pickers::MasterDataPicker::RusultNo);
    };
    connect(m_control, &pickers::MasterDataPicker::OKClick, this, [close] { close(Outcome::OK); });
    connect(m_control, &pickers::MasterDataPicker::ExitClick, this, [close] { close(Outcome::Exit); });
    connect(m_control, &pickers::MasterDataPicker::DblClick, this, [close] { close(Outcome::DoubleClick); });
}

MasterDataForm::~MasterDataForm() = default;

const MasterDataFormDesign* MasterDataForm::FindDesign(const QString& formName)
{
    // Returns an address inside the static table, valid for the program's life; an unknown form
    // name gives nullptr.
    for (const MasterDataFormDesign& design : kForms)
        if (formName == QLatin1String(design.formName))
            return &design;
    return nullptr;
}

void MasterDataForm::Form_Load()
{
    // The clsResize is made here on load, not in the constructor.
    if (m_design.usesClsResize) {
        m_resize = std::make_unique<common::clsResize>();
        m_resize->oForm(this);
    }
    m_control->SetConnection(gConnection);
    if (m_design.passesSortDesc)
        m_control->SortDesc(gSortDesc);
    // A choice the user made in a grid's menu (拼音检索) stands over the host's default.
    const std::optional<bool> chosen = gRememberLayout ? LayoutMemory::PinyinChoice() : std::nullopt;
    // A choice kept by LayoutMemory wins only while gRememberLayout is on; otherwise the host's
    // gPinyinSearch applies.
    m_control->PinyinSearch(chosen.value_or(gPinyinSearch));
    connect(m_control, &pickers::MasterDataPicker::PinyinSearchChosen, this, [](bool on) {
        // gRememberLayout is read when the user chooses, so turning it off later stops further
        // choices from being kept.
        if (gRememberLayout)
            LayoutMemory::KeepPinyinChoice(on);
    });
    m_control->InitSQL(gInitSQL);
    m_control->InitControls();
}

void MasterDataForm::resizeEvent(QResizeEvent* event)
{
    DialogForm::resizeEvent(event);
    // Before Form_Load, a clsResize design has no m_resize yet, so resizes leave the picker where
    // the constructor put it.
    if (m_resize)
        m_resize->Resize();
    else if (!m_design.usesClsResize)
        forms::FollowFormSize(this, m_control, 100, 350);
}

} // namespace entry
