#pragma once

#include "entry/dispatch.h"

namespace pdcount {
class CtlPDCount;
}

namespace entry {

/// The process-count dialog: one CtlPDCount filling the form. Load passes the module-wide
/// settings to the control and starts the first search; OK, Return and a double-click write
/// the module-wide results and close the form; the close box writes nothing.
class frmSel_PDCount : public DialogForm {
    Q_OBJECT
public:
    explicit frmSel_PDCount(QWidget* parent = nullptr);

    void Form_Load() override;
    pdcount::CtlPDCount* Control() const { return m_control; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    pdcount::CtlPDCount* m_control;
};

} // namespace entry
