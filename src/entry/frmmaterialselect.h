#pragma once

#include "entry/dispatch.h"

namespace material {
class CtlMaterialVer;
}

namespace entry {

/// The material dialog: one CtlMaterialVer filling the form. Load passes the host's
/// extra condition and starts the first search. OK writes the chosen materials' table
/// as ResultTable (BillID and ResultSQL empty) and closes; Return empties all three and
/// closes; the close box writes nothing. When the table cannot be made, the error box
/// says so and the dialog stays open with the chosen list as it was.
class frmMaterialSelect : public DialogForm {
    Q_OBJECT
public:
    explicit frmMaterialSelect(QWidget* parent = nullptr);

    void Form_Load() override;
    material::CtlMaterialVer* Control() const { return m_control; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onOKClick();

    material::CtlMaterialVer* m_control;
};

} // namespace entry
