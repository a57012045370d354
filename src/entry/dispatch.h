#pragma once

#include "qivbillselect/gbilltype.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace entry {

/// A dialog form the dispatch can open. Form_Load runs once, after the caption is set
/// and before the form is shown; it passes the module-wide settings to the hosted
/// control and starts the first search. A failure there is thrown to the host.
///
/// Escape closes no form: the ways out are the form's own (OK, Return, a double-click)
/// and the close box, so that a stray Escape never leaves the host with the results of
/// an earlier pick.
class DialogForm : public QDialog {
public:
    /// Forms are laid out in twips for the suite's 9-point dialog font.
    explicit DialogForm(QWidget* parent = nullptr);
    virtual void Form_Load() = 0;

    /// Closes the form as the close box does, unless an Escape key is being handled.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_handlingEscape = false;
};

/// One row of the dispatch table: the form a kind opens and the caption it gets.
struct DispatchEntry {
    gBillType kind;
    const char* form;    // class name of the form
    const char* caption; // replaces the form's design caption
};

/// The table row of a kind, or nullptr for a kind that opens no dialog.
const DispatchEntry* FindDispatchEntry(int kind);

/// Whether ShowBillSelect(kind) opens a dialog: the kind has a table row and its form is
/// part of this build.
bool OpensDialog(int kind);

/// Makes a new instance of a form by its class name; nullptr for a form not built.
/// RegisterForm installs a factory (an empty one removes it) and returns the previous one.
using FormFactory = std::function<std::unique_ptr<DialogForm>()>;
FormFactory RegisterForm(const QString& formName, FormFactory factory);
std::unique_ptr<DialogForm> CreateForm(const QString& formName);

/// The dispatch steps, tried in this order; each returns true when the kind is one of
/// its own (and has then shown the dialog modally until it was closed).
bool TryShowStockBill(gBillType kind);
bool TryShowBomSheet(gBillType kind);
bool TryShowPurchase(gBillType kind);
bool TryShowProduction(gBillType kind);
bool TryShowGroupOrCount(gBillType kind);
bool TryShowPayment(gBillType kind);
bool TryShowBlankUse(gBillType kind);
bool TryShowFinishedGoods(gBillType kind);
bool TryShowMachining(gBillType kind);
bool TryShowProcess(gBillType kind);
bool TryShowMasterData(gBillType kind);

/// Stores the kind and runs the steps in order until one handles it.
void ShowBillSelect(gBillType kind);

/// Called with every dialog just before it is shown modally; scripted hosts use it
/// to drive the dialog. Empty by default.
using DialogHook = std::function<void(QDialog&)>;
void SetDialogShownHook(DialogHook hook);

} // namespace entry
