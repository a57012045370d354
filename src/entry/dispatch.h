#pragma once

#include "qivbillselect/gbilltype.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace entry {

/// A dialog form the dispatch can open. Form_Load runs once, after the caption is set
/// and before the form is shown; it passes the module-wide settings to the hosted
/// control and starts the first search. A failure there is thrown to the host.
///
/// The keys a clerk expects of a dialog:
/// - Escape that nothing open took (a combo box's list, a calendar, a menu close on it
///   first) clicks the form's Return button "cmdExit", so the pick ends as with Return:
///   never with the results of an earlier pick. A form without one ignores Escape.
/// - Return and keypad Enter on a grid click the form's OK button "cmdOK", when it has one.
/// Neither closes a form in another way: Escape never rejects; the close box still does.
class DialogForm : public QDialog {
public:
    /// Forms are laid out in twips for the suite's 9-point dialog font.
    explicit DialogForm(QWidget* parent = nullptr);
    virtual void Form_Load() = 0;

    /// Closes the form as the close box does, unless an Escape key is being handled.
    void reject() override;

    /// Gives the form the layout the user left for the kind and keeps the one the user
    /// leaves now when it closes, however it closes (see LayoutMemory); its place relative
    /// to the owner window, when there is one.
    void RememberLayoutAs(int kind, QWidget* owner);

    /// Keeps the layout first (see RememberLayoutAs), then closes.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Clicks the form's shown and enabled button of that name; false when there is none.
    bool clickButton(const QString& name);

    bool m_handlingEscape = false;
    std::optional<int> m_layoutKind; // the kind whose layout is kept on closing
    QPointer<QWidget> m_layoutOwner; // the owner window it is placed relative to
};

/// Makes a new instance of a form; it is given the form's name (one class may serve several
/// forms, as MasterDataForm does).
using MakeForm = std::unique_ptr<DialogForm> (*)(const char* formName);

/// One row of the dispatch table: the form a kind opens, the caption it gets and the
/// factory that makes the form.
struct DispatchEntry {
    gBillType kind;
    const char* form;    // object name of the form: frmBillSelect, frmSel_PDCount, ...
    const char* caption; // replaces the form's design caption
    MakeForm make;
};

/// The table row of a kind, or nullptr for a kind that opens no dialog.
const DispatchEntry* FindDispatchEntry(int kind);

/// Whether ShowBillSelect(kind) opens a dialog: the kind has a table row.
bool OpensDialog(int kind);

/// Stands a factory in for the table's factory of a form, by the form's name (tests put
/// probes in the place of forms); a stand-in that makes no form opens nothing. An empty one
/// removes the stand-in. Returns the stand-in it replaces.
using FormFactory = std::function<std::unique_ptr<DialogForm>()>;
FormFactory SetFormStandIn(const QString& formName, FormFactory factory);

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
