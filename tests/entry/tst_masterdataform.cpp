/*
 * Tests the master-data pickers for customers, goods, suppliers and stores, each opened through
 * the host's ShowBillSelect. The fixture's pick opens the dialog and runs a callback against it
 * while it is open; any value a test needs from the dialog is captured inside that callback. The
 * test then checks what the host keeps afterwards (BillID, ResultSQL, ResultTable) and the SQL
 * trace. Host settings such as SortDesc, InitSQL and RememberLayout are set on m_host before pick,
 * so the dialog opens with them.
 */
#include "common/searchrunner.h"
#include "common/today.h"
#include "demofixture.h"
#include "dialogpick.h"
#include "entry/dispatch.h"
#include "entry/masterdataform.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/twips.h"
#include "hostdialogfixture.h"
#include "pickers/masterdatapicker.h"
#include "qivbillselect/clsmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs ShowBillSelect with `user` acting on the open dialog.
class MasterDataDialog : public testsupport::HostDialogTest {
protected:
    // The callback runs while the dialog is open, so grid contents and widgets can only be read
    // inside it.
    void pick(gBillType kind, const std::function<void(QDialog&)>& user) { testsupport::PickWith(m_host, kind, user); }

    // Returns the first MasterDataPicker found among the dialog's descendants.
    static pickers::MasterDataPicker& picker(QDialog& dialog)
    {
        return *dialog.findChild<pickers::MasterDataPicker*>();
    }
    static flexgrid::FlexGrid& grid(QDialog& dialog)
    {
        return *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    }
    static void click(QDialog& dialog, const char* name) { testsupport::ClickButton(dialog, name); }
    // Reads the row's cell in the column that the picker's design names as its key, trimmed so it
    // compares with the host's trimmed BillID.
    static QString key(QDialog& dialog, int row)
    {
        flexgrid::FlexGrid& vsg = grid(dialog);
        return vsg.TextMatrix(row, vsg.ColIndex(QLatin1String(picker(dialog).Design().keyColumn))).trimmed();
    }
    // Every grid search starts with "SELECT IsSelected", so the last matching trace line is the
    // search that filled the grid most recently.
    QString lastSearch() const { return m_trace.filter(QStringLiteral("SELECT IsSelected")).last(); }
};

// One form kind with its expected dialog object name, window title, picker object name and ORDER
// BY tail.
struct FormCase {
    gBillType kind;
    const char* form;
    const char* caption;
    const char* control;
    const char* order; // how the first search ends with SortDesc False on the host
};

class EachForm : public MasterDataDialog, public ::testing::WithParamInterface<FormCase> {};

TEST_P(EachForm, OpensItsPickerWithTheHostsSettings)
{
    const FormCase& c = GetParam();
    m_host.SortDesc(false);
    // The condition is written against TmpQueryTable, but the search must contain it without that
    // qualifier, as " AND (Addr IS NULL OR 1=1)".
    m_host.InitSQL(QStringLiteral("TmpQueryTable.Addr IS NULL OR 1=1"));
    QString title, form, control;
    // The names are read inside the callback because they come from the live dialog.
    pick(c.kind, [&](QDialog& dialog) {
        title = dialog.windowTitle();
        form = dialog.objectName();
        control = picker(dialog).objectName();
    });
    EXPECT_EQ(title, QString::fromUtf8(c.caption));
    EXPECT_EQ(form, QLatin1String(c.form));
    EXPECT_EQ(control, QLatin1String(c.control));
    EXPECT_TRUE(lastSearch().endsWith(QStringLiteral(" AND (Addr IS NULL OR 1=1) ") + QString::fromUtf8(c.order)))
        << lastSearch().toStdString();
}

// Each FormCase runs the test once, so every form is checked against the same host settings.
INSTANTIATE_TEST_SUITE_P(
    Table, EachForm,
    ::testing::Values(
        // The customer form passes no SortDesc: its picker keeps ascending.
        FormCase{gBillTypeCustomer, "frmCustomerSelect", "客户选择", "CtlCustomerVer1", " ORDER BY Customer_ID  "},
        FormCase{gBillTypeGoods, "frmGoodsSelect", "货品选择", "CtlGoodsVer1", " ORDER BY Goods_No  "},
        FormCase{gBillTypeSupplier, "frmSupplierSelect", "供应商选择", "CtlSupplierVer1", " ORDER BY Supplier_ID  "},
        FormCase{gBillTypeStore, "frmStoreSelect", "物料仓选择", "CtlMStore1", " ORDER BY MS.Store_ID  "}));

// SortDesc is not set here, so the fixture's host setting applies: the goods search ends in DESC,
// while the customer search keeps ascending order.
TEST_F(MasterDataDialog, SortDescendingReachesAllButTheCustomerPicker)
{
    pick(gBillTypeGoods, [](QDialog&) {});
    EXPECT_TRUE(lastSearch().endsWith(QStringLiteral(" ORDER BY Goods_No  DESC ")));
    pick(gBillTypeCustomer, [](QDialog&) {});
    EXPECT_TRUE(lastSearch().endsWith(QStringLiteral(" ORDER BY Customer_ID  ")));
}

// The user's choice of 拼音检索: made in one dialog, it holds in the next (over the host's
// PinyinSearch), unless the host turned the memory off.
TEST_F(MasterDataDialog, TheUsersPinyinChoiceIsRememberedForTheNextPick)
{
    // FinishRead completes the pending search, so the grid is read only after the typed initials
    // have taken effect.
    const auto typeInitials = [](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("gzqjd"));
        dialog.findChild<common::SearchRunner*>()->FinishRead();
    };
    QStringList found;
    pick(gBillTypeCustomer, [&](QDialog& dialog) {
        typeInitials(dialog);
        EXPECT_EQ(grid(dialog).Rows(), grid(dialog).FixedRows()); // off: a plain LIKE finds nothing
        picker(dialog).ChoosePinyinSearch(true);
        // Switching to pinyin starts a new search, which has to finish before row 1 is read.
        dialog.findChild<common::SearchRunner*>()->FinishRead();
        found << key(dialog, 1);
        click(dialog, "cmdExit");
    });
    EXPECT_EQ(found, QStringList{QStringLiteral("KH0001")});
    // The next dialog searches by pinyin at once; with the memory off, as the host says.
    for (const bool remember : {true, false}) {
        // With the memory on, the new dialog finds the single match without pinyin being chosen
        // again. With it off, the plain search finds no rows.
        m_host.RememberLayout(remember);
        pick(gBillTypeCustomer, [&](QDialog& dialog) {
            typeInitials(dialog);
            EXPECT_EQ(grid(dialog).Rows() - grid(dialog).FixedRows(), remember ? 1 : 0) << remember;
            click(dialog, "cmdExit");
        });
    }
}

// Space ticks grid row 2, and row 4 is made current. OK then sets BillID to the current key and
// ResultSQL to the ticked key quoted. ResultTable names a "##A0…" table that holds only the ticked
// key, in a single Goods_No Varchar(20) column.
TEST_F(MasterDataDialog, OkReturnsTheCurrentKeyAndTheTickedOnes)
{
    QString current, ticked;
    pick(gBillTypeGoods, [&](QDialog& dialog) {
        flexgrid::FlexGrid& vsg = grid(dialog);
        vsg.setFocus();
        vsg.SetRow(2);
        QTest::keyClick(&vsg, Qt::Key_Space);
        ticked = key(dialog, 2);
        vsg.SetRow(4);
        current = key(dialog, 4);
        click(dialog, "cmdOK");
    });
    EXPECT_EQ(m_host.BillID(), current);
    EXPECT_EQ(m_host.ResultSQL(), QLatin1Char('\'') + ticked + QLatin1Char('\''));
    const QString table = m_host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(testsupport::QueryLines(*entry::gConnection, QStringLiteral("SELECT * FROM ") + table),
              QStringList{ticked});
    EXPECT_TRUE(m_trace.contains(QStringLiteral("CREATE TABLE ") + table + QStringLiteral("([Goods_No] Varchar(20))")));
}

TEST_F(MasterDataDialog, EnterInTheCustomerBoxConfirmsWithTheCurrentRow)
{
    QString current;
    pick(gBillTypeCustomer, [&](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("KH00"));
        // Down moves the current row, so the key is read from grid row 2 after the move.
        QTest::keyClick(box, Qt::Key_Down);
        current = key(dialog, 2);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Nothing was ticked, so ResultSQL is empty, but a result table is still named.
    EXPECT_FALSE(current.isEmpty());
    EXPECT_EQ(m_host.BillID(), current);
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_TRUE(m_host.ResultTable().toString().startsWith(QStringLiteral("##A0")));
}

// chkAll ticks every row, yet a double-click returns only the key of the row clicked. Both
// ResultSQL and ResultTable come back empty.
TEST_F(MasterDataDialog, ADoubleClickReturnsOnlyThatRowsKey)
{
    QString clicked;
    pick(gBillTypeSupplier, [&](QDialog& dialog) {
        click(dialog, "chkAll");
        flexgrid::FlexGrid& vsg = grid(dialog);
        const QModelIndex cell = vsg.model()->index(2, 2); // grid row 3
        clicked = key(dialog, 3);
        QTest::mouseDClick(vsg.viewport(), Qt::LeftButton, Qt::NoModifier, vsg.visualRect(cell).center());
    });
    EXPECT_EQ(m_host.BillID(), clicked);
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
}

// cmdExit clears all three results, while closing through the close box keeps the values from the
// previous OK.
TEST_F(MasterDataDialog, ReturnEmptiesTheResultsAndTheCloseBoxKeepsThem)
{
    pick(gBillTypeStore, [](QDialog& dialog) {
        click(dialog, "chkAll");
        click(dialog, "cmdOK");
    });
    const QString billId = m_host.BillID();
    const QString resultSql = m_host.ResultSQL();
    ASSERT_FALSE(resultSql.isEmpty());
    pick(gBillTypeStore, [](QDialog& dialog) { dialog.close(); });
    EXPECT_EQ(m_host.BillID(), billId);
    EXPECT_EQ(m_host.ResultSQL(), resultSql);
    pick(gBillTypeStore, [](QDialog& dialog) { click(dialog, "cmdExit"); });
    EXPECT_EQ(m_host.BillID(), QString());
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
}

// Shrinking the customer dialog leaves it at its opened size. Growing it by 900 by 600 twips grows
// the picker and its grid by the same amount, with their top-left corners fixed, while the filter
// box keeps its geometry. The 20-twip tolerance absorbs pixel rounding.
TEST_F(MasterDataDialog, TheCustomerFormSnapsBackAndItsPickerGrowsWithIt)
{
    QSize opened, afterShrink;
    QRect pickerBefore, pickerAfter, gridBefore, gridAfter, boxBefore, boxAfter;
    pick(gBillTypeCustomer, [&](QDialog& dialog) {
        QWidget& control = picker(dialog);
        opened = dialog.size();
        pickerBefore = forms::GeometryInTwips(&control);
        gridBefore = forms::GeometryInTwips(&grid(dialog));
        boxBefore = forms::GeometryInTwips(dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)")));
        dialog.resize(opened - QSize(60, 40));
        afterShrink = dialog.size();
        // The growth is given in twips and converted to pixels, so the twip geometries read back
        // can be compared with 900 and 600.
        dialog.resize(opened + QSize(forms::TwipsToPixelsX(900), forms::TwipsToPixelsY(600)));
        pickerAfter = forms::GeometryInTwips(&control);
        gridAfter = forms::GeometryInTwips(&grid(dialog));
        boxAfter = forms::GeometryInTwips(dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)")));
    });
    EXPECT_EQ(afterShrink, opened);
    EXPECT_EQ(pickerAfter.topLeft(), pickerBefore.topLeft());
    EXPECT_NEAR(pickerAfter.width() - pickerBefore.width(), 900, 20);
    EXPECT_NEAR(pickerAfter.height() - pickerBefore.height(), 600, 20);
    // The picker lays out its own children: the grid follows it, the text box stays.
    EXPECT_EQ(gridAfter.topLeft(), gridBefore.topLeft());
    EXPECT_NEAR(gridAfter.width() - gridBefore.width(), 900, 20);
    EXPECT_NEAR(gridAfter.height() - gridBefore.height(), 600, 20);
    EXPECT_EQ(boxAfter, boxBefore);
}

// For the other forms, the picker is sized to the dialog's outer size minus fixed margins: 100
// twips in width and 350 twips in height. When those margins would leave a negative height, the
// picker keeps its previous height.
TEST_F(MasterDataDialog, TheOtherFormsSizeTheirPickerByTheFixedMargins)
{
    QRect grown, shrunk;
    QSize outer;
    pick(gBillTypeSupplier, [&](QDialog& dialog) {
        QWidget& control = picker(dialog);
        dialog.resize(forms::TwipsToPixelsX(9000), forms::TwipsToPixelsY(7000));
        grown = forms::GeometryInTwips(&control);
        outer = forms::OuterSizeInTwips(&dialog);    // the design's frame, whatever the window manager draws
        control.move(0, forms::TwipsToPixelsY(400)); // below the bottom edge: a negative height
        dialog.setMinimumSize(0, 0);                 // the rule itself, below the smallest size a user can drag to
        // At 200 twips tall, the height left for the picker after the 400-twip offset and the
        // margins is below zero.
        dialog.resize(forms::TwipsToPixelsX(9000), forms::TwipsToPixelsY(200));
        shrunk = forms::GeometryInTwips(&control);
    });
    EXPECT_NEAR(grown.width(), outer.width() - 100, 20);
    EXPECT_NEAR(grown.height(), outer.height() - 350, 20);
    EXPECT_EQ(shrunk.height(), grown.height());
}

} // namespace
