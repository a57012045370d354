#include "entry/dispatch.h"

#include "entry/frmbillselect.h"
#include "entry/frmmaterialselect.h"
#include "entry/frmsel_pdcount.h"
#include "entry/layoutmemory.h"
#include "entry/masterdataform.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/chinesefontcheck.h"
#include "forms/formgeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
#include <optional>

namespace entry {

namespace {

// The factories: a form class made by its default constructor, or the master-data form of
// the named design.
template <typename Form>
std::unique_ptr<DialogForm> makeForm(const char*)
{
    return std::make_unique<Form>();
}

std::unique_ptr<DialogForm> makeMasterDataForm(const char* formName)
{
    return std::make_unique<MasterDataForm>(*MasterDataForm::FindDesign(QLatin1String(formName)));
}

constexpr const char* kBillForm = "frmBillSelect";

// Kind, form, caption, factory. Kinds 17, 19, 21 and 22 have no row: they open nothing.
const DispatchEntry kDispatchTable[] = {
    {gBillTypeBack, kBillForm, "生产退料查找", makeForm<frmBillSelect>},
    {gBillTypeUsher, kBillForm, "生产领用查找", makeForm<frmBillSelect>},
    {gBillTypePO, kBillForm, "采购单查找", makeForm<frmBillSelect>},
    {gBillTypePOAccept, kBillForm, "采购收货查找", makeForm<frmBillSelect>},
    {gBillTypePOBack, kBillForm, "采购退货查找", makeForm<frmBillSelect>},
    {gBillTypeStkChk, kBillForm, "盘点单查找", makeForm<frmBillSelect>},
    {gBillTypeStockSet, kBillForm, "损益单查找", makeForm<frmBillSelect>},
    {gBillTypeSwapOut, kBillForm, "调出单查找", makeForm<frmBillSelect>},
    {gBillTypeSwapIn, kBillForm, "仓库调入查找", makeForm<frmBillSelect>},
    {gBillTypeProd, kBillForm, "生产单查找", makeForm<frmBillSelect>},
    {gBillTypeBom, kBillForm, "版单查找", makeForm<frmBillSelect>},
    {gBillTypeJo_Bom, kBillForm, "大货核料查找", makeForm<frmBillSelect>},
    {gBillTypePlanSet, kBillForm, "生产计划单查找", makeForm<frmBillSelect>},
    {gBillTypeQIV_Pays, kBillForm, "付款单查找", makeForm<frmBillSelect>},
    {gBillTypeMaterial, "frmMaterialSelect", "物料自由选择", makeForm<frmMaterialSelect>},
    {gBillTypeCustomer, "frmCustomerSelect", "客户选择", makeMasterDataForm},
    {gBillTypeGoods, "frmGoodsSelect", "货品选择", makeMasterDataForm},
    {gBillTypeSupplier, "frmSupplierSelect", "供应商选择", makeMasterDataForm},
    {gBillTypeStore, "frmStoreSelect", "物料仓选择", makeMasterDataForm},
    {gBillTypeQivOrderForm, kBillForm, "订单表查找", makeForm<frmBillSelect>},
    {gBillTypeProcedueCommand, kBillForm, "工序加工指令单查找", makeForm<frmBillSelect>},
    {gBillTypeProcedueSendOut, kBillForm, "工序加工发出单查找", makeForm<frmBillSelect>},
    {gBillTypeProcedueCallBack, kBillForm, "工序加工回收单查找", makeForm<frmBillSelect>},
    {gBillTypeProceduePays, kBillForm, "工序加工付款单查找", makeForm<frmBillSelect>},
    {gBillTypeTurnOffStore, kBillForm, "成品仓查找", makeForm<frmBillSelect>},
    {gBillTypeTurnOffBox, kBillForm, "成品仓装箱查找", makeForm<frmBillSelect>},
    {gBillTypeTurnOffDelivery, kBillForm, "成品仓出货单查找", makeForm<frmBillSelect>},
    {gBillTypeTurnOffReceipt, kBillForm, "成品入仓单查找", makeForm<frmBillSelect>},
    {gBillTypeChargeRepartition, kBillForm, "费用摊销单查找", makeForm<frmBillSelect>},
    {gBillTypeMachiningComposing, kBillForm, "物料加工组成单查找", makeForm<frmBillSelect>},
    {gBillTypeMachiningDictate, kBillForm, "物料加工指令单查找", makeForm<frmBillSelect>},
    {gBillTypeMachiningSend, kBillForm, "物料加工发出单查找", makeForm<frmBillSelect>},
    {gBillTypeMachiningBack, kBillForm, "物料加工回收单查找", makeForm<frmBillSelect>},
    {gBillTypeProdBalance, kBillForm, "生产单损益单查找", makeForm<frmBillSelect>},
    {gBillTypePackUseEmbryo, kBillForm, "胚料领用查找", makeForm<frmBillSelect>},
    {gBillTypeStufCompress, kBillForm, "员工组合选择", makeForm<frmBillSelect>},
    {gBillTypeCmpRegister, kBillForm, "组登记单查找", makeForm<frmBillSelect>},
    {gBillTypeSalPG, kBillForm, "考勤记录查找", makeForm<frmBillSelect>},
    {gBillTypePDCount, "frmSel_PDCount", "工序计数查找", makeForm<frmSel_PDCount>},
};

QHash<QString, FormFactory>& standIns()
{
    static QHash<QString, FormFactory> factories;
    return factories;
}

DialogHook& dialogHook()
{
    static DialogHook hook;
    return hook;
}

// A window of the host's that can own a dialog: a visible, ordinary window that is not
// one of the component's own dialogs (nor a popup, tool tip or splash screen).
bool canOwn(const QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || dynamic_cast<const DialogForm*>(window))
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

// The host's window the user last worked in. Right after a dialog has closed no window is
// active until the window manager gives the focus back to the host: a pick asked for then
// still belongs to that window.
QPointer<QWidget>& lastHostWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Whether a pick is open (its dialog loading or shown).
bool& picking()
{
    static bool open = false;
    return open;
}

// Remembers the host's window that gets the focus, outside picks (during one the host's
// windows take no input, and the windows that get the focus are the pick's own: its
// dialog, an error box).
void followHostWindows()
{
    static QPointer<QCoreApplication> followed;
    if (followed == QCoreApplication::instance())
        return;
    followed = QCoreApplication::instance();
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* focused) {
        if (!focused || picking())
            return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowHandle() == focused && canOwn(window))
                lastHostWindow() = window;
    });
}

// The owner the host named, else the active window, else the host's window last active,
// else its topmost visible window (of those that can own a dialog, the one shown last).
QWidget* chooseOwner()
{
    if (gOwner)
        return gOwner->window();
    followHostWindows();
    if (QWidget* active = QApplication::activeWindow(); canOwn(active)) {
        lastHostWindow() = active;
        return active;
    }
    if (canOwn(lastHostWindow()))
        return lastHostWindow();
    QWidget* topmost = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (canOwn(window))
            topmost = window;
    return topmost;
}

// The dialog belongs to the host's window: it opens centred over it and stays above it
// (the window's transient child, without a taskbar entry of its own, see stayAbove); it is
// modal for the whole application either way. It is not a Qt child of that window: the
// host may delete its window at any moment (even while the dialog loads), and the dialog
// must not go with it while its own code runs.
void giveOwner(DialogForm& form, QWidget* owner)
{
    if (owner && owner != &form)
        forms::CentreOver(&form, owner);
    form.setWindowModality(Qt::ApplicationModal);
}

// Names the owner's window as the dialog's transient parent, just before it shows (after
// its load, which may still change the window).
void stayAbove(DialogForm& form, QWidget* owner)
{
    QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    if (!ownerWindow)
        return;
    form.winId(); // creates the dialog's window
    if (form.windowHandle())
        form.windowHandle()->setTransientParent(ownerWindow);
}

// Keeps user input away from the host's windows (those that exist when a pick starts)
// until the pick ends. Once the dialog shows, its application modality does the same; this
// covers the load before, should anything in it let pending events through (a step that
// waits with DoEvents): a click on the host's own button then must not start a second pick,
// nor a key press a host's action.
class HostInputBlock : public QObject {
public:
    HostInputBlock()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            m_windows << window;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            m_nativeWindows << window;
        qApp->installEventFilter(this);
    }
    ~HostInputBlock() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event))
            return false;
        bool host = false;
        if (watched->isWidgetType())
            host = m_windows.contains(static_cast<QWidget*>(watched)->window());
        else if (watched->isWindowType())
            host = m_nativeWindows.contains(static_cast<QWindow*>(watched));
        if (host && event->type() == QEvent::ShortcutOverride)
            event->accept(); // taken as a key press, which is dropped: no host shortcut fires
        return host;
    }

private:
    static bool isUserInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
            return true;
        default: // a close request is not told from the host's own close(): the pick survives both
            return false;
        }
    }

    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QWindow>> m_nativeWindows;
};

// The common body of every step: when the kind is one of the step's own, create a new
// form, caption it, load it and show it modally until it is unloaded.
bool showIfOwn(gBillType kind, std::initializer_list<gBillType> own)
{
    if (std::find(own.begin(), own.end(), kind) == own.end())
        return false;
    const DispatchEntry* entry = FindDispatchEntry(kind);
    const auto standIn = standIns().constFind(QLatin1String(entry->form));
    std::unique_ptr<DialogForm> form = standIn == standIns().cend() ? entry->make(entry->form) : (*standIn)();
    if (!form)
        return true; // a stand-in that makes no form: nothing opens
    forms::WarnOnceWithoutChineseFont();
    form->setWindowTitle(QString::fromUtf8(entry->caption));
    QWidget* owner = chooseOwner();
    giveOwner(*form, owner);
    // An owner deleted while the dialog is open closes it as its close box does; one
    // deleted or closed while it loads leaves it unshown. Either way the dialog itself stays
    // ours.
    const QPointer<QWidget> ownerAlive(owner);
    const bool ownerShown = owner && owner->isVisible();
    if (owner)
        QObject::connect(owner, &QObject::destroyed, form.get(), [dialog = form.get()] {
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
    form->Form_Load();
    if (owner && (!ownerAlive || (ownerShown && !ownerAlive->isVisible())))
        return true;
    // The user may drag columns to another place; the order is part of the layout kept.
    for (flexgrid::FlexGrid* grid : form->findChildren<flexgrid::FlexGrid*>())
        grid->horizontalHeader()->setSectionsMovable(true);
    if (gRememberLayout)
        form->RememberLayoutAs(kind, ownerAlive);
    stayAbove(*form, owner);
    if (dialogHook())
        dialogHook()(*form);
    form->exec();
    return true;
}

} // namespace

DialogForm::DialogForm(QWidget* parent) : QDialog(parent)
{
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    // Han characters in their Simplified Chinese forms whatever the locale.
    setFont(forms::WithSimplifiedChinese(dialogFont));
}

namespace {

bool isEscape(const QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
           && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

bool DialogForm::event(QEvent* event)
{
    // Escape reaches the form when no child takes it; whatever the form or QDialog then
    // does with it, it must not reject.
    if (!isEscape(event))
        return QDialog::event(event);
    const QScopedValueRollback handlingEscape(m_handlingEscape, true);
    return QDialog::event(event);
}

void DialogForm::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (modifiers == Qt::NoModifier)
            clickButton(QStringLiteral("cmdExit"));
        return;
    }
    // Return reaches the form from a grid that did not take it (a grid moves its cursor,
    // it confirms nothing itself); the filter boxes take their own Return.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier && qobject_cast<flexgrid::FlexGrid*>(focusWidget())
        && clickButton(QStringLiteral("cmdOK"))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogForm::clickButton(const QString& name)
{
    auto* button = findChild<QAbstractButton*>(name);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void DialogForm::RememberLayoutAs(int kind, QWidget* owner)
{
    m_layoutKind = kind;
    m_layoutOwner = owner && owner != this ? owner : nullptr;
    LayoutMemory::Restore(*this, kind, m_layoutOwner);
}

void DialogForm::done(int result)
{
    if (m_layoutKind && isVisible())
        LayoutMemory::Save(*this, *m_layoutKind, m_layoutOwner);
    QDialog::done(result);
}

void DialogForm::reject()
{
    if (m_handlingEscape)
        return;
    QDialog::reject();
}

const DispatchEntry* FindDispatchEntry(int kind)
{
    for (const DispatchEntry& entry : kDispatchTable)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

bool OpensDialog(int kind) { return FindDispatchEntry(kind) != nullptr; }

FormFactory SetFormStandIn(const QString& formName, FormFactory factory)
{
    FormFactory previous = standIns().take(formName);
    if (factory)
        standIns().insert(formName, std::move(factory));
    return previous;
}

void SetDialogShownHook(DialogHook hook) { dialogHook() = std::move(hook); }

bool TryShowStockBill(gBillType kind)
{
    return showIfOwn(kind, {gBillTypeBack, gBillTypeUsher, gBillTypePOAccept, gBillTypePOBack, gBillTypeStkChk,
                            gBillTypeStockSet, gBillTypeSwapOut, gBillTypeSwapIn});
}

bool TryShowBomSheet(gBillType kind) { return showIfOwn(kind, {gBillTypeBom}); }
bool TryShowPurchase(gBillType kind) { return showIfOwn(kind, {gBillTypeJo_Bom, gBillTypePO}); }

bool TryShowProduction(gBillType kind)
{
    return showIfOwn(kind, {gBillTypeProd, gBillTypePlanSet, gBillTypeQivOrderForm});
}

bool TryShowGroupOrCount(gBillType kind) { return showIfOwn(kind, {gBillTypeCmpRegister, gBillTypePDCount}); }

bool TryShowPayment(gBillType kind)
{
    return showIfOwn(kind, {gBillTypeQIV_Pays, gBillTypeChargeRepartition, gBillTypeProdBalance, gBillTypeSalPG});
}

bool TryShowBlankUse(gBillType kind) { return showIfOwn(kind, {gBillTypePackUseEmbryo}); }

bool TryShowFinishedGoods(gBillType kind)
{
    return showIfOwn(kind,
                     {gBillTypeTurnOffStore, gBillTypeTurnOffBox, gBillTypeTurnOffDelivery, gBillTypeTurnOffReceipt});
}

bool TryShowMachining(gBillType kind)
{
    return showIfOwn(
        kind, {gBillTypeMachiningComposing, gBillTypeMachiningDictate, gBillTypeMachiningSend, gBillTypeMachiningBack});
}

bool TryShowProcess(gBillType kind)
{
    return showIfOwn(
        kind, {gBillTypeProcedueCommand, gBillTypeProcedueSendOut, gBillTypeProcedueCallBack, gBillTypeProceduePays});
}

bool TryShowMasterData(gBillType kind)
{
    return showIfOwn(kind, {gBillTypeMaterial, gBillTypeCustomer, gBillTypeGoods, gBillTypeSupplier, gBillTypeStore,
                            gBillTypeStufCompress});
}

void ShowBillSelect(gBillType kind)
{
    // One pick at a time: a call made while a dialog loads or is open (from a host's timer,
    // say) would change the kind and the results under it. It returns at once.
    if (picking()) {
        qWarning("QivBillSelect63: ShowBillSelect(%d) called while a pick is open; ignored.", int(kind));
        return;
    }
    const QScopedValueRollback<bool> pick(picking(), true);
    std::optional<HostInputBlock> block;
    if (OpensDialog(kind) && qobject_cast<QApplication*>(QCoreApplication::instance()))
        block.emplace();
    gCurBillType = kind;
    using Step = bool (*)(gBillType);
    static constexpr Step steps[] = {TryShowStockBill,    TryShowBomSheet, TryShowPurchase,  TryShowProduction,
                                     TryShowGroupOrCount, TryShowPayment,  TryShowBlankUse,  TryShowFinishedGoods,
                                     TryShowMachining,    TryShowProcess,  TryShowMasterData};
    for (Step step : steps)
        if (step(kind))
            return;
}

} // namespace entry
