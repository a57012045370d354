/*
 * Tests the bill-select dialog as a host drives it. Each test runs ShowBillSelect through `pick`,
 * acts on the open dialog in a lambda, and after the dialog closes reads what the host got back:
 * BillID, ResultSQL and ResultTable. It also checks the statements recorded in `m_trace` and the
 * error boxes collected in `m_boxes`. The tests cover OK with ticked rows, a double-click, Return
 * against the close box, Escape from each control, the host's settings reaching the control, and
 * the rule that sizes the control to the form.
 */
#include "billsearch/ctlbillmultiver.h"
#include "common/today.h"
#include "demofixture.h"
#include "dialogpick.h"
#include "entry/dispatch.h"
#include "entry/frmbillselect.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "forms/twips.h"
#include "hostdialogfixture.h"
#include "qivbillselect/clsmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs ShowBillSelect with `user` acting on the open dialog.
class BillDialog : public testsupport::HostDialogTest {
protected:
    // The lambda runs while the dialog is open; the host's results are only read after `pick`
    // returns, once the dialog has closed.
    void pick(gBillType kind, const std::function<void(QDialog&)>& user) { testsupport::PickWith(m_host, kind, user); }

    static flexgrid::FlexGrid& grid(QDialog& dialog)
    {
        // Assumes the dialog holds a grid named "VSG"; each test here picks a kind whose dialog
        // has one.
        return *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    }
    static void click(QDialog& dialog, const char* name) { testsupport::ClickButton(dialog, name); }
    static QString key(QDialog& dialog, int row)
    {
        flexgrid::FlexGrid& vsg = grid(dialog);
        // Reads the stock-check number of a grid row, trimmed so that padding in the cell does not
        // enter the comparisons.
        return vsg.TextMatrix(row, vsg.ColIndex(QStringLiteral("Ma_Stk_Chk_Data_No"))).trimmed();
    }
};

// The tick and the current row are set apart: row 2 is ticked, row 4 is made current, so BillID
// and ResultSQL must come from different rows.
TEST_F(BillDialog, OkReturnsTheCurrentKeyAndTheTickedOnes)
{
    QString current, ticked;
    QString title;
    pick(gBillTypeStkChk, [&](QDialog& dialog) {
        title = dialog.windowTitle();
        flexgrid::FlexGrid& vsg = grid(dialog);
        vsg.setFocus();
        // Selecting the cell before Space makes row 2 the row that Space ticks.
        vsg.Select(2, 2, 2, 2);
        QTest::keyClick(&vsg, Qt::Key_Space);
        ticked = key(dialog, 2);
        // Moving the current row leaves the tick on row 2 unchanged.
        vsg.SetRow(4);
        current = key(dialog, 4);
        click(dialog, "cmdOK");
    });
    EXPECT_EQ(title, QStringLiteral("盘点单查找"));
    EXPECT_EQ(m_host.BillID(), current);
    // One ticked key is returned quoted and unjoined; for example, a key PD01 comes back as
    // 'PD01'.
    EXPECT_EQ(m_host.ResultSQL(), QLatin1Char('\'') + ticked + QLatin1Char('\''));
    const QString table = m_host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(testsupport::QueryLines(*entry::gConnection, QStringLiteral("SELECT * FROM ") + table),
              QStringList{ticked});
    // KeyColumnLen 30 by default reaches the table.
    EXPECT_TRUE(m_trace.filter(QStringLiteral("CREATE TABLE"))
                    .last()
                    .endsWith(QStringLiteral("([Ma_Stk_Chk_Data_No] Varchar(30))")));
}

// OK reads the ticks once for both results: the list and the table hold the same keys in
// the grid's order, a key with an apostrophe included.
TEST_F(BillDialog, OkListsAndStoresTheSameTickedKeysInTheGridsOrder)
{
    QStringList shown;
    pick(gBillTypeBack, [&](QDialog& dialog) {
        // The date and the "0" filter narrow the list, and chkAll then ticks every row left. The
        // rows read afterwards are therefore exactly the ticked keys, in the grid's order.
        dialog.findChild<forms::NullableDateEdit*>(QStringLiteral("dtpBegin_Date(0)"))->SetValue(QDate(2026, 11, 1));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)")), QStringLiteral("0"));
        click(dialog, "chkAll");
        flexgrid::FlexGrid& vsg = grid(dialog);
        const int keyColumn = vsg.ColIndex(QStringLiteral("m_Back_No"));
        for (int row = 1; row < vsg.Rows(); ++row)
            shown << vsg.TextMatrix(row, keyColumn).trimmed();
        // The trace is cleared so that only the INSERTs run by OK are compared below.
        m_trace.clear();
        click(dialog, "cmdOK");
    });
    ASSERT_TRUE(shown.contains(QStringLiteral("O'K-0001")));
    ASSERT_GT(shown.size(), 2);
    const QString table = m_host.ResultTable().toString();
    QStringList quoted, inserts;
    for (QString key : shown) {
        // Apostrophes are doubled in both results, so O'K-0001 becomes 'O''K-0001' in the list and
        // in the INSERT statement.
        key.replace(QLatin1String("'"), QLatin1String("''"));
        quoted << QLatin1Char('\'') + key + QLatin1Char('\'');
        inserts << QStringLiteral("INSERT INTO ") + table + QStringLiteral("([m_Back_No]) VALUES('") + key
                       + QStringLiteral("')");
    }
    EXPECT_EQ(m_host.ResultSQL(), quoted.join(QLatin1Char(',')));
    EXPECT_EQ(m_trace.filter(QStringLiteral("INSERT INTO ")), inserts);
    EXPECT_EQ(testsupport::QueryLines(*entry::gConnection, QStringLiteral("SELECT * FROM ") + table), shown);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// A tick that reads as no Boolean fails both results, each with its own message and step,
// and the table is created but gets no rows.
TEST_F(BillDialog, OkWithATickThatIsNoBooleanReportsItForTheListAndForTheTable)
{
    QString current;
    pick(gBillTypeStkChk, [&](QDialog& dialog) {
        flexgrid::FlexGrid& vsg = grid(dialog);
        ASSERT_GT(vsg.Rows(), 2);
        // Column 1 holds the tick. Row 1 reads as a proper Boolean, while row 2 holds text that is
        // no Boolean, and that text fails both the list and the table.
        vsg.SetTextMatrix(1, 1, QStringLiteral("True"));
        vsg.SetTextMatrix(2, 1, QStringLiteral("maybe"));
        vsg.SetRow(1);
        current = key(dialog, 1);
        m_trace.clear();
        click(dialog, "cmdOK");
    });
    // The current row's key is still returned even though both tick-based results fail.
    EXPECT_EQ(m_host.BillID(), current);
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
    ASSERT_EQ(m_boxes->boxes.size(), 2);
    EXPECT_TRUE(m_boxes->boxes[0].text.startsWith(QStringLiteral("获得所选择的ID语句时发生错误!\r\n\r\n错误源:")));
    // The first box belongs to the list statement and fails at step 3; the second belongs to the
    // temporary table and fails at step 5.
    EXPECT_TRUE(m_boxes->boxes[0].text.contains(QStringLiteral("\r\n错误行号:3\r\n")));
    EXPECT_TRUE(m_boxes->boxes[1].text.startsWith(QStringLiteral("获得所选择内容临时时发生错误!\r\n\r\n错误源:")));
    EXPECT_TRUE(m_boxes->boxes[1].text.contains(QStringLiteral("\r\n错误行号:5\r\n")));
    for (const auto& box : m_boxes->boxes)
        EXPECT_TRUE(box.text.contains(QStringLiteral("类型不匹配: maybe"))) << box.text.toStdString();
    // The table is created once before the bad tick is met, so no INSERT follows it.
    EXPECT_EQ(m_trace.filter(QStringLiteral("CREATE TABLE")).size(), 1);
    EXPECT_TRUE(m_trace.filter(QStringLiteral("INSERT INTO ")).isEmpty());
}

TEST_F(BillDialog, ADoubleClickReturnsOnlyThatRowsKey)
{
    QString clicked;
    pick(gBillTypeStkChk, [&](QDialog& dialog) {
        click(dialog, "chkAll");
        flexgrid::FlexGrid& vsg = grid(dialog);
        // The model has no fixed row or column, so model index (2, 2) is grid row 3, column 3.
        const QModelIndex cell = vsg.model()->index(2, 2); // grid row 3
        clicked = key(dialog, 3);
        QTest::mouseDClick(vsg.viewport(), Qt::LeftButton, Qt::NoModifier, vsg.visualRect(cell).center());
    });
    EXPECT_EQ(m_host.BillID(), clicked);
    // chkAll ticked every row, yet the double-click ignores the ticks and returns neither a list
    // nor a table.
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
}

TEST_F(BillDialog, ReturnEmptiesTheResultsAndTheCloseBoxKeepsThem)
{
    pick(gBillTypeStkChk, [](QDialog& dialog) {
        click(dialog, "chkAll");
        click(dialog, "cmdOK");
    });
    // The results of the first pick are kept so the later picks can be compared against them.
    const QString billId = m_host.BillID();
    const QString resultSql = m_host.ResultSQL();
    ASSERT_FALSE(resultSql.isEmpty());

    QString typedBefore;
    pick(gBillTypeStkChk, [&](QDialog& dialog) {
        // A new dialog: nothing of the first one survives.
        typedBefore = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"))->text();
        EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("chkAll"))->isChecked(), false);
        dialog.close();
    });
    EXPECT_EQ(typedBefore, QString());
    EXPECT_EQ(m_host.BillID(), billId);
    EXPECT_EQ(m_host.ResultSQL(), resultSql);

    // cmdExit, unlike the close box, empties all three results.
    pick(gBillTypeStkChk, [](QDialog& dialog) { click(dialog, "cmdExit"); });
    EXPECT_EQ(m_host.BillID(), QString());
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
}

// Escape with nothing open leaves as the Return button does, whichever control has the
// focus: the results of an earlier pick do not stay for the host.
TEST_F(BillDialog, EscapeLeavesAsReturnFromEveryControl)
{
    // Each round first makes a pick with OK, so that the emptying done by Escape can be seen
    // afterwards.
    for (const char* name : {"txtFilter(0)", "cmbFilter(0)", "dtpBegin_Date(0)", "chkPosted(1)", "VSG", "cmdOK"}) {
        pick(gBillTypeStkChk, [](QDialog& dialog) {
            grid(dialog).SetRow(2);
            click(dialog, "cmdOK");
        });
        ASSERT_FALSE(m_host.BillID().isEmpty()) << name;
        bool closed = false;
        pick(gBillTypeStkChk, [&](QDialog& dialog) {
            auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << name;
        EXPECT_EQ(m_host.BillID(), QString()) << name;
        EXPECT_EQ(m_host.ResultSQL(), QString()) << name;
        EXPECT_EQ(m_host.ResultTable(), QVariant(QString())) << name;
    }
}

// A form that hands its keys straight to QDialog still ignores Escape; its close box closes it.
TEST(DialogForm, EscapeNeverRejectsButTheCloseBoxStillCloses)
{
    struct PlainForm : entry::DialogForm {
        void Form_Load() override {}
        // The key goes straight to QDialog's own handling. The form must still stay open with
        // result 0, so DialogForm has to keep Escape from rejecting at some other point.
        void keyPressEvent(QKeyEvent* event) override { QDialog::keyPressEvent(event); }
    } form;
    auto* edit = new QLineEdit(&form);
    form.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BillDialog, TheHostsSettingsReachTheControl)
{
    // Each of these settings shows up in a changed form. KeyColumnLen 0 reaches the control as 30,
    // the condition on TmpQueryTable appears as A.POSTED in the search, and with SortDesc false
    // the ORDER BY has no DESC.
    m_host.SortDesc(false);
    m_host.KeyColumnLen(0);
    m_host.InitSQL(QStringLiteral("TmpQueryTable.Posted=1"));
    qint16 keyLen = 0;
    pick(gBillTypeSwapOut,
         [&](QDialog& dialog) { keyLen = dialog.findChild<billsearch::CtlBillMultiVer*>()->KeyColumnLen(); });
    EXPECT_EQ(keyLen, 30);
    const QString search = m_trace.filter(QStringLiteral("SELECT IsSelected")).last();
    EXPECT_TRUE(search.endsWith(QStringLiteral("') AND (A.POSTED=1) ORDER BY A.Ma_Swap_Out_No")))
        << search.toStdString();
}

TEST_F(BillDialog, TheControlFollowsTheFormAndKeepsASizeThatWouldBeNegative)
{
    // The rule works on the form's outer size as the design reckons it, whatever frame the
    // window manager draws: the control fills the client area.
    QRect grown, shrunk;
    QSize outer, client;
    pick(gBillTypeStkChk, [&](QDialog& dialog) {
        auto* control = dialog.findChild<billsearch::CtlBillMultiVer*>();
        // The form is set to 10000 x 8000 twips, converted separately per axis because the
        // horizontal and vertical pixel scales may differ.
        dialog.resize(forms::TwipsToPixelsX(10000), forms::TwipsToPixelsY(8000));
        grown = forms::GeometryInTwips(control);
        outer = forms::OuterSizeInTwips(&dialog);
        client = dialog.size();
        // Filling the client area, the control gets a negative height only when it starts
        // below the form's bottom edge.
        control->move(0, forms::TwipsToPixelsY(400));
        // Without this, the dialog's minimum size would stop the resize before the negative case
        // is reached.
        dialog.setMinimumSize(0, 0); // the rule itself, below the smallest size a user can drag to
        dialog.resize(forms::TwipsToPixelsX(10000), forms::TwipsToPixelsY(200));
        shrunk = forms::GeometryInTwips(control);
    });
    const int outerWidth = outer.width();
    const int outerHeight = outer.height();
    EXPECT_NEAR(grown.width(), forms::PixelsToTwipsX(client.width()), 20);
    EXPECT_NEAR(grown.height(), forms::PixelsToTwipsY(client.height()), 20);
    // The control's width is the form's outer width less 100 twips and its height the outer height
    // less 350. A tolerance of 20 twips absorbs rounding in the pixel-to-twip conversion.
    EXPECT_NEAR(grown.width(), outerWidth - 100, 20);
    EXPECT_NEAR(grown.height(), outerHeight - 350, 20);
    EXPECT_NEAR(shrunk.width(), outerWidth - 100, 20); // the width still follows
    // The width still shrinks with the form, but a height that would come out negative is skipped
    // and the earlier height kept.
    EXPECT_EQ(shrunk.height(), grown.height());        // the height would be negative: kept
}

} // namespace
