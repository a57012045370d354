#pragma once

#include "entry/dispatch.h"

#include <memory>

namespace common {
class clsResize;
}
namespace pickers {
class MasterDataPicker;
struct PickerDesign;
}

namespace entry {

/// How one master-data dialog is made: its form and design caption, client size (twips),
/// the picker it hosts (instance name, design, place and size), whether it passes the
/// host's SortDesc and whether clsResize lays it out (otherwise the picker follows the
/// form by the fixed margins).
struct MasterDataFormDesign {
    const char* formName;
    const char* designCaption;
    int clientWidth;
    int clientHeight;
    const char* controlName;
    const pickers::PickerDesign& (*picker)();
    int controlWidth;
    int controlHeight;
    bool passesSortDesc;
    bool usesClsResize;
};

/// The dialogs of the customer, goods, supplier and store pickers: one picker filling the
/// form. Load passes the module-wide settings and starts the first search; OK, Return and
/// a double-click write the module-wide results and close the form; the close box writes
/// nothing.
class MasterDataForm : public DialogForm {
    Q_OBJECT
public:
    explicit MasterDataForm(const MasterDataFormDesign& design, QWidget* parent = nullptr);
    ~MasterDataForm() override;

    void Form_Load() override;
    pickers::MasterDataPicker* Control() const { return m_control; }

    /// The designs of frmCustomerSelect, frmGoodsSelect, frmSupplierSelect and frmStoreSelect.
    static const MasterDataFormDesign* FindDesign(const QString& formName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const MasterDataFormDesign& m_design;
    pickers::MasterDataPicker* m_control;
    std::unique_ptr<common::clsResize> m_resize; // made on load when the design uses it
};

} // namespace entry
