/*
 * Tests the clsMain host and the kind-to-form dispatch behind it. The host's settings and results
 * sit in entry module globals such as gBillID, gSortDesc, gCurBillType and gConnection, so every
 * clsMain object reads the same values. A new object resets the sort order, key length, InitSQL
 * and results, but keeps the connection and the current kind. DispatchSteps swaps each form's
 * factory for ProbeForm through SetFormStandIn and restores the saved factories in TearDown. Its
 * shown hook records each dialog's title and closes the dialog, so each TryShow step can be
 * checked for exactly the kinds it claims.
 */
#include "entry/dispatch.h"
#include "entry/modulestate.h"
#include "qivbillselect/clsmain.h"

#include <gtest/gtest.h>

namespace {

TEST(ClsMain, NewObjectHasTheDefaults)
{
    // The globals are set to other values first, so the asserts prove the constructor resets them
    // rather than that they merely began at their defaults.
    entry::gBillID = QStringLiteral("left over");
    entry::gSortDesc = false;
    clsMain host;
    EXPECT_TRUE(host.SortDesc());
    EXPECT_EQ(host.KeyColumnLen(), 30);
    EXPECT_EQ(host.InitSQL(), QString());
    EXPECT_EQ(host.BillID(), QString());
    EXPECT_EQ(host.ResultSQL(), QString());
    EXPECT_EQ(host.ResultTable(), QVariant(QString()));
    // The type is checked too, so an invalid QVariant cannot pass as an empty string.
    EXPECT_EQ(host.ResultTable().typeId(), QMetaType::QString);
}

TEST(ClsMain, SettingsAreSharedAndASecondObjectResetsThem)
{
    clsMain first;
    first.SortDesc(false);
    first.KeyColumnLen(0);
    first.InitSQL(QStringLiteral("  Posted=1 "));
    EXPECT_FALSE(first.SortDesc());
    EXPECT_EQ(first.KeyColumnLen(), 0);                        // stored, not checked
    EXPECT_EQ(first.InitSQL(), QStringLiteral("  Posted=1 ")); // unchanged, not trimmed

    clsMain second;
    EXPECT_TRUE(second.SortDesc());
    // first reads true once second has been constructed: the settings are shared, not per object.
    EXPECT_TRUE(first.SortDesc());
    EXPECT_EQ(first.KeyColumnLen(), 30);
    EXPECT_EQ(first.InitSQL(), QString());
}

TEST(ClsMain, ASecondObjectKeepsTheConnectionAndTheKind)
{
    clsMain first;
    const ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    first.Connect(connection);
    first.BillType(gBillTypeStkChk);
    clsMain second;
    // Constructing the second object leaves the kind and the connection as first set them.
    EXPECT_EQ(entry::gCurBillType, gBillTypeStkChk);
    EXPECT_EQ(entry::gConnection, connection);
}

TEST(ClsMain, KindsWithoutADialogReturnAtOnceAndKeepTheResults)
{
    clsMain host;
    // Includes -1 and 1000, which lie outside the kinds. The results are refilled on each pass, so
    // any reset would show.
    for (int kind : {17, 19, 21, 22, 43, -1, 1000}) {
        entry::gBillID = QStringLiteral("B01");
        entry::gResultSQL = QStringLiteral("'B01'");
        entry::gResultTable = QStringLiteral("##A009050742");
        host.ShowBillSelect(gBillType(kind));
        // The kind is stored even though no dialog opens.
        EXPECT_EQ(entry::gCurBillType, kind);
        EXPECT_EQ(host.BillID(), QStringLiteral("B01"));
        EXPECT_EQ(host.ResultSQL(), QStringLiteral("'B01'"));
        EXPECT_EQ(host.ResultTable(), QVariant(QStringLiteral("##A009050742")));
    }
}

TEST(Dispatch, EveryKindHasItsFormAndCaption)
{
    struct Case {
        int kind;
        const char* form;
        const char* caption;
    };
    const Case cases[] = {
        {0, "frmBillSelect", "生产退料查找"},    {2, "frmBillSelect", "采购单查找"},
        {5, "frmBillSelect", "盘点单查找"},      {8, "frmBillSelect", "仓库调入查找"},
        {11, "frmBillSelect", "大货核料查找"},   {14, "frmMaterialSelect", "物料自由选择"},
        {15, "frmCustomerSelect", "客户选择"},   {16, "frmGoodsSelect", "货品选择"},
        {18, "frmSupplierSelect", "供应商选择"}, {20, "frmStoreSelect", "物料仓选择"},
        {23, "frmBillSelect", "订单表查找"},     {39, "frmBillSelect", "员工组合选择"},
        {41, "frmBillSelect", "考勤记录查找"},   {42, "frmSel_PDCount", "工序计数查找"},
    };
    for (const Case& c : cases) {
        const entry::DispatchEntry* row = entry::FindDispatchEntry(c.kind);
        ASSERT_NE(row, nullptr) << c.kind;
        EXPECT_STREQ(row->form, c.form) << c.kind;
        EXPECT_STREQ(row->caption, c.caption) << c.kind;
    }
    int withDialog = 0;
    // Counts the kinds from 0 up to kBillTypeCount - 1 that have a dispatch entry.
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind)
        withDialog += entry::FindDispatchEntry(kind) != nullptr;
    EXPECT_EQ(withDialog, 39);
    for (int kind : {17, 19, 21, 22, 43})
        EXPECT_EQ(entry::FindDispatchEntry(kind), nullptr) << kind;
}

// A stand-in for every form: records the caption it was shown with and closes at once.
class ProbeForm : public entry::DialogForm {
public:
    // Sets `loaded`, which the shown hook checks to prove the load ran before the show.
    void Form_Load() override { loaded = true; }
    // Static, so titles from every ProbeForm go into one list, which SetUp clears.
    static inline QStringList shown;
    bool loaded = false;
};

class DispatchSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetFormStandIn returns the previous factory. The factories are saved in kForms order, so
        // TearDown restores them by index.
        for (const char* form : kForms)
            m_saved << entry::SetFormStandIn(QString::fromLatin1(form), [] { return std::make_unique<ProbeForm>(); });
        entry::SetDialogShownHook([](QDialog& dialog) {
            EXPECT_TRUE(static_cast<ProbeForm&>(dialog).loaded); // loaded before it is shown
            ProbeForm::shown << dialog.windowTitle();
            // A queued reject closes the dialog once its event loop runs, not from inside the
            // hook.
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
        });
        ProbeForm::shown.clear();
    }
    void TearDown() override
    {
        entry::SetDialogShownHook(nullptr);
        for (int i = 0; i < m_saved.size(); ++i)
            entry::SetFormStandIn(QString::fromLatin1(kForms[i]), m_saved[i]);
    }
    static constexpr const char* kForms[] = {"frmBillSelect",  "frmMaterialSelect", "frmCustomerSelect",
                                             "frmGoodsSelect", "frmSupplierSelect", "frmStoreSelect",
                                             "frmSel_PDCount"};
    QList<entry::FormFactory> m_saved;
};

TEST_F(DispatchSteps, EachStepShowsExactlyItsOwnKinds)
{
    using Step = bool (*)(gBillType);
    const std::pair<Step, std::vector<int>> steps[] = {
        {entry::TryShowStockBill, {0, 1, 3, 4, 5, 6, 7, 8}},
        {entry::TryShowBomSheet, {10}},
        {entry::TryShowPurchase, {11, 2}},
        {entry::TryShowProduction, {9, 12, 23}},
        {entry::TryShowGroupOrCount, {40, 42}},
        {entry::TryShowPayment, {13, 32, 37, 41}},
        {entry::TryShowBlankUse, {38}},
        {entry::TryShowFinishedGoods, {28, 29, 30, 31}},
        {entry::TryShowMachining, {33, 34, 35, 36}},
        {entry::TryShowProcess, {24, 25, 26, 27}},
        {entry::TryShowMasterData, {14, 15, 16, 18, 20, 39}},
    };
    // Every kind from 0 to 43 is tried on every step. A step returns true and shows exactly one
    // dialog only for its own kinds. Kind 2, for example, belongs only to TryShowPurchase.
    for (int kind = 0; kind <= 43; ++kind) {
        for (const auto& [step, kinds] : steps) {
            ProbeForm::shown.clear();
            const bool own = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
            EXPECT_EQ(step(gBillType(kind)), own) << kind;
            EXPECT_EQ(ProbeForm::shown.size(), own ? 1 : 0) << kind;
        }
    }
}

TEST_F(DispatchSteps, ShowBillSelectOpensTheKindsDialogUnderItsCaption)
{
    clsMain host;
    host.BillType(gBillTypeStkChk);
    // Six calls record five titles, so one of these kinds opens no dialog. Even so, the last
    // call's kind ends up in gCurBillType.
    host.ShowBillSelect(gBillTypeProd);
    host.ShowBillSelect(gBillTypePO);
    host.ShowBillSelect(gBillTypeJo_Bom);
    host.ShowBillSelect(gBillTypeStufCompress);
    host.ShowBillSelect(gBillTypePDCount);
    host.ShowBillSelect(gBillTypeQivOrder);
    EXPECT_EQ(ProbeForm::shown,
              (QStringList{QStringLiteral("生产单查找"), QStringLiteral("采购单查找"), QStringLiteral("大货核料查找"),
                           QStringLiteral("员工组合选择"), QStringLiteral("工序计数查找")}));
    EXPECT_EQ(entry::gCurBillType, gBillTypeQivOrder);
}

class FailingForm : public entry::DialogForm {
public:
    void Form_Load() override { throw std::runtime_error("load failed"); }
};

TEST(Dispatch, AFailureInTheLoadReachesTheHost)
{
    const entry::FormFactory saved =
        entry::SetFormStandIn(QStringLiteral("frmSel_PDCount"), [] { return std::make_unique<FailingForm>(); });
    clsMain host;
    // The exception from Form_Load passes through ShowBillSelect to the caller. EXPECT_THROW does
    // not abort the test, so the saved factory is still restored on the next line.
    EXPECT_THROW(host.ShowBillSelect(gBillTypePDCount), std::runtime_error);
    entry::SetFormStandIn(QStringLiteral("frmSel_PDCount"), saved);
}

} // namespace
