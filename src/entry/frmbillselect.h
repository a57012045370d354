#pragma once

#include "entry/dispatch.h"

namespace billsearch {
class CtlBillMultiVer;
}

namespace entry {

/// The bill dialog: one CtlBillMultiVer filling the form. Load passes the module-wide
/// settings to the control and starts the first search; OK, Return and a double-click
/// write the module-wide results and close the form; the close box writes nothing.
class frmBillSelect : public DialogForm {
    Q_OBJECT
public:
    explicit frmBillSelect(QWidget* parent = nullptr);

    void Form_Load() override;
    billsearch::CtlBillMultiVer* Control() const { return m_control; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    billsearch::CtlBillMultiVer* m_control;
};

} // namespace entry
