/*
 * Tests the bill search control CtlBillMultiVer on the BillControlTest fixture. Each test opens
 * the control for a bill kind, drives its filters, combos, grid and buttons through QTest, and
 * checks the statements recorded in the trace (searches()), the grid rows, the message boxes and
 * RusultID, ResultSQL and ResultTable. Expected statements are built by CatalogueStatement from
 * the same catalogue entry, so a test states only the clause it expects. Until BillType and
 * InitControls have both run, the control neither searches nor raises signals.
 */
#include "billcontrolfixture.h"
#include "billsearch/catalogue/catalogue.h"
#include "billsearch/ctlbillmultiver.h"
#include "common/lookupcombo.h"
#include "common/lookupnarrowing.h"
#include "common/today.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "forms/twips.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using billsearch::CtlBillMultiVer;

namespace {

// Clause date slot 0 adds by default, with %1 as the kind's date column. The upper bound is the
// day after the end date shown, compared with <, so the whole end day is included.
const QString kRangeOfDateSlot0 = QStringLiteral(" AND (A.[%1] >= '2026-11-13') AND (A.[%1] < '2026-12-14')");

class BillSearchControl : public testsupport::BillControlTest {
protected:
    // Dereferences FindCatalogueEntry without a check, so only kinds that have a catalogue entry
    // may be passed. The third argument is passed empty.
    QString expectedStatement(gBillType kind, const QString& clause, bool desc = true) const
    {
        return billsearch::CatalogueStatement(*billsearch::FindCatalogueEntry(kind), clause, {}, desc);
    }
};

TEST_F(BillSearchControl, TheFirstSearchOfEachWarehouseBillIsItsHeadWithTheLastMonth)
{
    // Pairs each warehouse bill kind with the date column its first search filters on.
    const std::pair<gBillType, const char*> kinds[] = {
        {gBillTypeBack, "CreateDate"},  {gBillTypeUsher, "UsherDate"}, {gBillTypePOAccept, "ADD_DATE"},
        {gBillTypePOBack, "ADD_DATE"},  {gBillTypeStkChk, "Chk_Date"}, {gBillTypeStockSet, "Add_Date"},
        {gBillTypeSwapOut, "Add_Date"}, {gBillTypeSwapIn, "Add_Date"},
    };
    for (const auto& [kind, dateColumn] : kinds) {
        // The trace is cleared per kind, so exactly one search must come from each open.
        m_trace.clear();
        open(kind);
        ASSERT_EQ(searches().size(), 1) << kind;
        EXPECT_EQ(searches().first(), expectedStatement(kind, kRangeOfDateSlot0.arg(QLatin1String(dateColumn))))
            << kind;
        // The grid shows the documents of the last month, newest key first.
        const QStringList keys = gridKeys();
        ASSERT_FALSE(keys.isEmpty()) << kind;
        // Descending, case-insensitive order of the key column, matching the DESC default of the
        // catalogue statements.
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
        EXPECT_EQ(keys, sorted) << kind;
    }
    // No kind may have raised a message box.
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(BillSearchControl, AnEntrySetsUpThePanel)
{
    open(gBillTypeBack);
    EXPECT_EQ(child<QGroupBox>("FRA")->title(), QStringLiteral("生产退料单条件"));
    EXPECT_EQ(child<QLabel>("labFilter(0)")->text(), QStringLiteral("退料单号:"));
    EXPECT_EQ(child<QLabel>("labFilter(4)")->text(), QStringLiteral("退料单位:"));
    EXPECT_EQ(child<QLineEdit>("txtFilter(0)")->property("Tag").toString(), QStringLiteral("m_Back_No"));
    EXPECT_FALSE(child("txtFilter(2)")->isVisible());
    EXPECT_FALSE(child("labFilter(2)")->isVisible());
    EXPECT_FALSE(child("chkFinished(0)")->isVisible());
    EXPECT_FALSE(child("cmdGoods")->isVisible());
    EXPECT_TRUE(child("chkPosted(1)")->isVisible());
    // Both combos hold their lookups; their texts are empty.
    QComboBox* stores = child<QComboBox>("cmbFilter(0)");
    // Items are key, bar, name. Codes shorter than 10 are padded to 10 (CK01 plus six blanks), and
    // longer codes are kept whole. CK-FABRIC-01 comes first because '-' sorts before '0'.
    ASSERT_GT(stores->count(), 5);
    // The 12-character code is shown whole, never cut to the width of 10.
    EXPECT_EQ(stores->itemText(0), QStringLiteral("CK-FABRIC-01|外协面料仓库"));
    EXPECT_TRUE(stores->itemText(1).startsWith(QStringLiteral("CK01      |")));
    EXPECT_GT(child<QComboBox>("cmbFilter(1)")->count(), 0);
    EXPECT_EQ(stores->currentText(), QString());
    // Date slot 0 holds the last month, slots 1 and 2 no date.
    EXPECT_EQ(child<forms::NullableDateEdit>("dtpBegin_Date(0)")->Value(), QDate(2026, 11, 13));
    EXPECT_EQ(child<forms::NullableDateEdit>("dtpEnd_Date(0)")->Value(), QDate(2026, 12, 13));
    for (const char* name : {"dtpBegin_Date(1)", "dtpEnd_Date(1)", "dtpBegin_Date(2)", "dtpEnd_Date(2)"})
        EXPECT_FALSE(child<forms::NullableDateEdit>(name)->HasDate()) << name;
    // The tick column is headed 选择, every rule's caption heads its column, trimmed.
    EXPECT_EQ(grid().TextMatrix(0, 1), QStringLiteral("选择"));
    EXPECT_EQ(grid().TextMatrix(0, grid().ColIndex(QStringLiteral("m_Back_No"))), QStringLiteral("退料单号"));
    // Column 1 is the tick column, so the check starts at 2 and requires every data column to be
    // visible.
    for (int col = 2; col < grid().Cols(); ++col)
        EXPECT_FALSE(grid().ColHidden(col)) << col;
}

TEST_F(BillSearchControl, RulesMatchColumnsIgnoringCaseAndCaptionsAreTrimmed)
{
    open(gBillTypeStkChk);
    EXPECT_EQ(grid().TextMatrix(0, grid().ColIndex(QStringLiteral("Ma_Stk_Chk_Data_No"))), QStringLiteral("盘点单号"));
    open(gBillTypePOAccept);
    EXPECT_EQ(grid().TextMatrix(0, grid().ColIndex(QStringLiteral("Po_No"))), QStringLiteral("采购单号"));
}

TEST_F(BillSearchControl, NothingSearchesOrReportsBeforeInitControls)
{
    // BillType without InitControls: typing, ticking and every button must produce no search, no
    // OKClick or ExitClick, and no data source on the grid.
    m_control->BillType(gBillTypeBack);
    QSignalSpy ok(m_control.get(), &CtlBillMultiVer::OKClick);
    QSignalSpy exit(m_control.get(), &CtlBillMultiVer::ExitClick);
    type("txtFilter(0)", QStringLiteral("TL"));
    QTest::mouseClick(child<QCheckBox>("chkPosted(1)"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);
    EXPECT_TRUE(searches().isEmpty());
    EXPECT_EQ(ok.count(), 0);
    EXPECT_EQ(exit.count(), 0);
    EXPECT_EQ(grid().DataSource(), nullptr);
}

TEST_F(BillSearchControl, EveryFilterChangeSearchesWithTheClause)
{
    open(gBillTypeBack);
    const QString range = kRangeOfDateSlot0.arg(QStringLiteral("CreateDate"));

    // type() sends one key at a time, so three characters give three searches. Only the last holds
    // the whole text.
    m_trace.clear();
    type("txtFilter(0)", QStringLiteral("TL2"));
    EXPECT_EQ(searches().size(), 3); // one search per keystroke
    EXPECT_EQ(searches().last(),
              expectedStatement(gBillTypeBack, QStringLiteral(" AND (A.[m_Back_No] LIKE '%TL2%')") + range));

    QTest::mouseClick(child<QCheckBox>("chkPosted(1)"), Qt::LeftButton);
    EXPECT_EQ(
        searches().last(),
        expectedStatement(gBillTypeBack,
                          QStringLiteral(" AND (A.[m_Back_No] LIKE '%TL2%') AND ( ISNULL(A.[Posted],0)=1)") + range));
    // With the posted filter ticked, every data row must show True in Posted.
    const int postedColumn = grid().ColIndex(QStringLiteral("Posted"));
    for (int row = 1; row < grid().Rows(); ++row)
        EXPECT_EQ(grid().TextMatrix(row, postedColumn), QStringLiteral("True"));

    // A to-date change waits for the next search; a from-date change searches at once.
    const int before = int(searches().size());
    QTest::mouseClick(child<forms::NullableDateEdit>("dtpEnd_Date(0)")->CheckBox(), Qt::LeftButton);
    EXPECT_EQ(searches().size(), before);
    QTest::mouseClick(child<forms::NullableDateEdit>("dtpBegin_Date(0)")->CheckBox(), Qt::LeftButton);
    EXPECT_EQ(searches().size(), before + 1);
    EXPECT_EQ(searches().last(),
              expectedStatement(gBillTypeBack,
                                QStringLiteral(" AND (A.[m_Back_No] LIKE '%TL2%') AND ( ISNULL(A.[Posted],0)=1)")));
}

TEST_F(BillSearchControl, ATextWithApostrophesFindsWhatItShould)
{
    open(gBillTypeBack);
    // The apostrophe is doubled inside the LIKE literal, so exactly O'K-0001 is found and no error
    // box appears.
    type("txtFilter(0)", QStringLiteral("O'K"));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    EXPECT_EQ(gridKeys(), QStringList{QStringLiteral("O'K-0001")});
    EXPECT_TRUE(searches().last().contains(QStringLiteral("LIKE '%O''K%'")));
    // Hostile texts reach the database as data.
    for (const QString& text : {QStringLiteral("' OR 1=1 --"), QStringLiteral("x'+'y"), QStringLiteral("[ISNULL(")}) {
        // txtFilter(0) is cleared first so the earlier O'K filter does not narrow the result.
        // txtFilter(1) is cleared after, so each text starts from empty.
        child<QLineEdit>("txtFilter(0)")->clear();
        type("txtFilter(1)", text);
        EXPECT_TRUE(m_boxes->boxes.isEmpty()) << text.toStdString();
        EXPECT_EQ(grid().Rows(), 1) << text.toStdString(); // no row holds such a hand number
        child<QLineEdit>("txtFilter(1)")->clear();
    }
}

TEST_F(BillSearchControl, ChoosingAComboItemLeavesItsKeyAndSearchesWithIt)
{
    open(gBillTypeBack);
    QComboBox* stores = child<QComboBox>("cmbFilter(0)");
    // A short code, and one longer than the list's width of 10, which is taken whole.
    for (const QString& code : {QStringLiteral("CK03"), QStringLiteral("CK-FABRIC-01")}) {
        // Walks back from the last item to the one whose key, read by GetComboKey, equals the
        // code. It ends at -1 when the code is absent, which the ASSERT catches.
        int chosen = stores->count() - 1;
        while (chosen >= 0 && common::GetComboKey(stores->itemText(chosen)) != code)
            --chosen;
        ASSERT_GE(chosen, 0) << code.toStdString();
        stores->showPopup();
        QAbstractItemView* list = stores->view();
        // Clicks the item's rectangle inside the open popup, as a user would.
        const QRect item = list->visualRect(list->model()->index(chosen, 0));
        m_trace.clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        EXPECT_EQ(stores->currentText(), code);
        // The change to the key searches, then the choice itself; never with the whole item.
        ASSERT_EQ(searches().size(), 2);
        for (const QString& search : searches())
            EXPECT_TRUE(search.contains(QStringLiteral(" AND (A.[Store_ID] LIKE '%") + code + QStringLiteral("%')")))
                << search.toStdString();
        const int storeColumn = grid().ColIndex(QStringLiteral("Store_ID"));
        for (int row = 1; row < grid().Rows(); ++row)
            EXPECT_EQ(grid().TextMatrix(row, storeColumn), code);
    }
}

TEST_F(BillSearchControl, AStoreTypedByPinyinAndTakenFromTheNarrowedListSearchesAsChoosingIt)
{
    open(gBillTypeBack);
    QComboBox* stores = child<QComboBox>("cmbFilter(0)");
    stores->lineEdit()->setFocus();
    m_trace.clear();
    // Four letters typed and two deleted leave "gz". Each keystroke searches, the last with gz.
    QTest::keyClicks(stores->lineEdit(), QStringLiteral("gzzz"));
    QTest::keyClick(stores->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(stores->lineEdit(), Qt::Key_Backspace);
    // Typing searches for the typed text, as it always did.
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Store_ID] LIKE '%gz%')")));
    // The narrowing completer attached to the combo shows the single item that remains for the
    // typed text.
    QAbstractItemView* list = common::LookupNarrowing::Attach(*stores)->Completer()->popup();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("CK07      |广州中转仓库"));
    m_trace.clear();
    // Moving within the popup must not search. Return takes the item, leaves the key CK07 and
    // searches twice with it.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(searches().isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(stores->currentText(), QStringLiteral("CK07"));
    ASSERT_EQ(searches().size(), 2);
    for (const QString& search : searches())
        EXPECT_TRUE(search.contains(QStringLiteral(" AND (A.[Store_ID] LIKE '%CK07%')"))) << search.toStdString();
}

TEST_F(BillSearchControl, LeavingAComboKeepsTheKeyPartOfItsText)
{
    open(gBillTypeBack);
    QComboBox* workshop = child<QComboBox>("cmbFilter(1)");
    workshop->setFocus();
    // "GYS001 |x" is cut on leaving to the trimmed part before the bar, and the search then uses
    // GYS001.
    QTest::keyClicks(workshop, QStringLiteral("GYS001 |x"));
    child<QLineEdit>("txtFilter(1)")->setFocus();
    EXPECT_EQ(workshop->currentText(), QStringLiteral("GYS001"));
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[WorkShop] LIKE '%GYS001%')")));
}

TEST_F(BillSearchControl, AComboKeepsItsTextWhileTheWindowIsInactive)
{
    open(gBillTypeBack);
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control.get()));
    QComboBox* workshop = child<QComboBox>("cmbFilter(1)");
    workshop->setFocus();
    QTest::keyClicks(workshop, QStringLiteral("GYS001 |x"));
    // Counted so it can be shown that losing the activation neither cuts the text nor searches.
    const qsizetype before = searches().size();

    // Another window (an error box, another program) takes the activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(workshop->currentText(), QStringLiteral("GYS001 |x"));
    EXPECT_EQ(searches().size(), before);

    // Back in the dialog, leaving the combo for another control cuts it to its key.
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control.get()));
    // A real Tab focus change back inside the active dialog is what triggers the cut to the key.
    child<QLineEdit>("txtFilter(1)")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(workshop->currentText(), QStringLiteral("GYS001"));
}

TEST_F(BillSearchControl, ADoubleClickAnywhereOnTheGridRaisesDblClickOnceReady)
{
    m_control->BillType(gBillTypeBack);
    QSignalSpy doubleClicks(m_control.get(), &CtlBillMultiVer::DblClick);
    // Before InitControls a double-click raises nothing.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().viewport()->rect().center());
    EXPECT_EQ(doubleClicks.count(), 0); // not ready yet

    m_control->InitControls();
    QHeaderView* header = grid().horizontalHeader();
    // Double-clicks on the tick column's header, on the row numbers, below the only row and on a
    // grid with no data row each raise DblClick once. With no row, RusultID is empty.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(header->sectionViewportPosition(1) + 4, header->height() / 2));
    EXPECT_EQ(doubleClicks.count(), 1);
    QHeaderView* rowNumbers = grid().verticalHeader();
    QTest::mouseDClick(rowNumbers->viewport(), Qt::LeftButton, {}, QPoint(rowNumbers->width() / 2, 4));
    EXPECT_EQ(doubleClicks.count(), 2);
    type("txtFilter(0)", QStringLiteral("O'K")); // one row: room below it
    ASSERT_EQ(grid().Rows(), 2);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, QPoint(4, grid().viewport()->height() - 4));
    EXPECT_EQ(doubleClicks.count(), 3);
    type("txtFilter(1)", QStringLiteral("no such bill"));
    ASSERT_EQ(grid().Rows(), 1);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().viewport()->rect().center());
    EXPECT_EQ(doubleClicks.count(), 4);
    EXPECT_EQ(m_control->RusultID(), QString());
}

TEST_F(BillSearchControl, KeysLoseOnlyTheirBlanks)
{
    open(gBillTypeBack);
    flexgrid::FlexGrid& vsg = grid();
    const int keyColumn = vsg.ColIndex(QStringLiteral("m_Back_No"));
    // Only spaces are trimmed: " \tK1\n " keeps its tab and newline, and ResultSQL quotes the
    // result.
    vsg.SetTextMatrix(1, keyColumn, QStringLiteral(" \tK1\n "));
    vsg.SetTextMatrix(1, 1, QStringLiteral("True"));
    vsg.SetRow(1);
    EXPECT_EQ(m_control->RusultID(), QStringLiteral("\tK1\n"));
    EXPECT_EQ(m_control->ResultSQL(), QStringLiteral("'\tK1\n'"));
}

TEST_F(BillSearchControl, ReceiptsFilterTheSupplierOnThePurchaseOrderInUpperCase)
{
    open(gBillTypePOAccept);
    type("txtFilter(1)", QStringLiteral("sg"));
    QComboBox* suppliers = child<QComboBox>("cmbFilter(0)");
    suppliers->setFocus();
    QTest::keyClicks(suppliers, QStringLiteral("gys00"));
    // The whole statement equals the catalogue's, so the upper-cased B.[SUPPLIER_ID] clause
    // checked next comes from CatalogueStatement itself and not from the clause.
    EXPECT_EQ(searches().last(),
              expectedStatement(gBillTypePOAccept,
                                QStringLiteral(" AND (A.[Self_No] LIKE '%sg%') AND (A.[Supplier_ID] LIKE '%gys00%')")
                                    + kRangeOfDateSlot0.arg(QStringLiteral("Add_Date"))));
    EXPECT_TRUE(searches().last().contains(QStringLiteral("AND (B.[SUPPLIER_ID] LIKE '%GYS00%')")));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    EXPECT_GT(grid().Rows(), 1);
}

TEST_F(BillSearchControl, EnterInAFilterMovesTheFocusOn)
{
    open(gBillTypeBack);
    m_control->activateWindow();
    // Focus moves only take effect once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control.get())); // a window manager activates later
    child<QLineEdit>("txtFilter(0)")->setFocus();
    // Return moves the focus to the next filter. processEvents lets the posted focus change land
    // before the check.
    QTest::keyClick(child("txtFilter(0)"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), child("txtFilter(1)"));
    // In a combo too, and a text box entered by the keyboard selects its text.
    QComboBox* first = child<QComboBox>("cmbFilter(0)");
    first->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), first);
    EXPECT_NE(QApplication::focusWidget(), first->lineEdit());
    child<QLineEdit>("txtFilter(1)")->setText(QStringLiteral("SG"));
    child("txtFilter(0)")->setFocus();
    // Entering a text box by Tab selects its whole text.
    QTest::keyClick(child("txtFilter(0)"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("txtFilter(1)"));
    EXPECT_EQ(child<QLineEdit>("txtFilter(1)")->selectedText(), QStringLiteral("SG"));
}

TEST_F(BillSearchControl, TicksBySpaceMouseReleaseAndSelectAll)
{
    open(gBillTypeBack);
    flexgrid::FlexGrid& vsg = grid();
    ASSERT_GT(vsg.Rows(), 5);
    vsg.setFocus();
    // Row 1 is ticked first. Space on rows 1 to 3 then flips each row: 1 unticks, 2 and 3 tick.
    // Ticked rows show fore colour 255 in column 2, unticked rows 0.
    vsg.Select(1, 2, 1, 2);
    QTest::keyClick(&vsg, Qt::Key_Space);
    vsg.Select(1, 2, 3, 2);
    QTest::keyClick(&vsg, Qt::Key_Space); // row 1 unticks, rows 2 and 3 tick
    EXPECT_EQ(vsg.TextMatrix(1, 1), QStringLiteral("False"));
    EXPECT_EQ(vsg.TextMatrix(2, 1), QStringLiteral("True"));
    EXPECT_EQ(vsg.CellForeColor(2, 2), 255);
    EXPECT_EQ(vsg.CellForeColor(1, 2), 0);

    // A click on row 3 highlights it alone and flips its tick.
    QTest::mouseClick(vsg.viewport(), Qt::LeftButton, Qt::NoModifier,
                      vsg.visualRect(vsg.Model()->index(2, 1)).center());
    EXPECT_EQ(vsg.TextMatrix(3, 1), QStringLiteral("False"));

    const int keyColumn = vsg.ColIndex(QStringLiteral("m_Back_No"));
    EXPECT_EQ(m_control->ResultSQL(), QStringLiteral("'%1'").arg(vsg.TextMatrix(2, keyColumn).trimmed()));

    // Select-all ticks every row. ResultSQL is then each trimmed key, apostrophes doubled, quoted
    // and comma-joined in row order. A second click unticks all rows and empties it.
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    QStringList all;
    for (int row = 1; row < vsg.Rows(); ++row) {
        EXPECT_EQ(vsg.TextMatrix(row, 1), QStringLiteral("True"));
        all << QLatin1Char('\'')
                   + vsg.TextMatrix(row, keyColumn).trimmed().replace(QLatin1String("'"), QLatin1String("''"))
                   + QLatin1Char('\'');
    }
    EXPECT_EQ(m_control->ResultSQL(), all.join(QLatin1Char(',')));
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(m_control->ResultSQL(), QString());
}

TEST_F(BillSearchControl, ResultsTrimKeysDoubleApostrophesAndFillATable)
{
    open(gBillTypeBack);
    // Moving the begin date earlier and typing "0" brings both wanted rows into the grid.
    child<forms::NullableDateEdit>("dtpBegin_Date(0)")->SetValue(QDate(2026, 11, 1));
    type("txtFilter(0)", QStringLiteral("0"));
    flexgrid::FlexGrid& vsg = grid();
    const int keyColumn = vsg.ColIndex(QStringLiteral("m_Back_No"));
    // " TL00005 " is matched against the raw cell text, so that cell holds the blanks. The results
    // must trim them.
    QStringList wanted{QStringLiteral(" TL00005 "), QStringLiteral("O'K-0001")};
    for (int row = 1; row < vsg.Rows(); ++row)
        if (wanted.contains(vsg.TextMatrix(row, keyColumn)))
            vsg.SetTextMatrix(row, 1, QStringLiteral("True"));
    vsg.SetRow(1);
    const QString current = vsg.TextMatrix(1, keyColumn).trimmed();

    EXPECT_EQ(m_control->RusultID(), current);
    const QString resultSql = m_control->ResultSQL();
    // The test does not fix the order of keys in ResultSQL, so both orders pass.
    EXPECT_TRUE(resultSql == QStringLiteral("'TL00005','O''K-0001'")
                || resultSql == QStringLiteral("'O''K-0001','TL00005'"))
        << resultSql.toStdString();
    const QString table = m_control->ResultTable();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0"))) << table.toStdString();
    QStringList rows = testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("O'K-0001"), QStringLiteral("TL00005")}));
    // Each ResultTable call creates another table, so a second call gives a different name.
    EXPECT_NE(m_control->ResultTable(), table); // every read makes a new table
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(BillSearchControl, OkWithNothingTickedGivesAnEmptyTable)
{
    // With nothing ticked, ResultSQL is empty, yet ResultTable still creates an empty table and
    // RusultID still gives the current row's key.
    open(gBillTypeStkChk);
    EXPECT_EQ(m_control->ResultSQL(), QString());
    const QString table = m_control->ResultTable();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_TRUE(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table).isEmpty());
    EXPECT_FALSE(m_control->RusultID().isEmpty());
}

TEST_F(BillSearchControl, ASearchThatFindsNothingGivesNoResults)
{
    open(gBillTypeBack);
    type("txtFilter(0)", QStringLiteral("no such bill"));
    EXPECT_EQ(grid().Rows(), 1);
    // With no rows, select-all and the three results leave the trace unchanged, so no temp table
    // is made.
    const int before = int(m_trace.size());
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(m_control->RusultID(), QString());
    EXPECT_EQ(m_control->ResultSQL(), QString());
    EXPECT_EQ(m_control->ResultTable(), QString());
    EXPECT_EQ(m_trace.size(), before); // no temp table was made
}

TEST_F(BillSearchControl, AKeyLongerThanTheTablesColumnIsReported)
{
    open(gBillTypeBack);
    // The temp table's key column becomes Varchar(15). The long key found by "LONG" does not fit,
    // so the insert fails with one error box and ResultTable returns empty. The last CREATE TABLE
    // shows the width.
    m_control->KeyColumnLen(15);
    type("txtFilter(0)", QStringLiteral("LONG"));
    ASSERT_EQ(grid().Rows(), 2);
    grid().SetTextMatrix(1, 1, QStringLiteral("True"));
    EXPECT_EQ(m_control->ResultTable(), QString());
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_TRUE(
        m_boxes->boxes[0].text.startsWith(QStringLiteral("获得所选择内容临时时发生错误!\r\n\r\n错误源:SQLite")));
    EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(
        m_trace.filter(QStringLiteral("CREATE TABLE")).last().endsWith(QStringLiteral("([m_Back_No] Varchar(15))")));
}

TEST_F(BillSearchControl, ARejectedStatementIsReportedAndLeavesNoRowOfAnEarlierFilter)
{
    open(gBillTypeBack);
    const QStringList before = gridKeys();
    ASSERT_FALSE(before.isEmpty());
    // InitSQL stores the clause upper-cased and wrapped in " AND (...)". The statement then fails
    // on the unknown column, and the box must carry the checked line-number entry.
    m_control->InitSQL(QStringLiteral("NoSuchColumn = 1"));
    EXPECT_EQ(m_control->InitSQL(), QStringLiteral(" AND (NOSUCHCOLUMN = 1)"));
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_TRUE(m_boxes->boxes[0].text.startsWith(QStringLiteral("查询单据过程中发生错误!\r\n\r\n")));
    // The grid is emptied and no override cursor is left, so the earlier rows cannot pass for this
    // search's result.
    EXPECT_TRUE(m_boxes->boxes[0].text.contains(QStringLiteral("错误行号:3\r\n")));
    // The rows of the panel before would pass for the result of this one (select-all, OK):
    // the grid is emptied, as after a read that fails part way, in every dialog.
    EXPECT_TRUE(gridKeys().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BillSearchControl, SortDescFalseOrdersAscending)
{
    // false gives an ascending statement with no DESC, and the second data key sorts below the
    // third.
    open(gBillTypeSwapIn, false);
    EXPECT_TRUE(searches().last().endsWith(QStringLiteral(" ORDER BY A.Ma_Swap_In_No")));
    const QStringList keys = gridKeys();
    ASSERT_GT(keys.size(), 2);
    EXPECT_LT(keys[1].compare(keys[2], Qt::CaseInsensitive), 0);
}

TEST_F(BillSearchControl, ClearResetsTextsAndDatesButKeepsTheBoxes)
{
    open(gBillTypeBack);
    type("txtFilter(1)", QStringLiteral("SG"));
    QTest::mouseClick(child<QCheckBox>("chkPosted(1)"), Qt::LeftButton);
    child<forms::NullableDateEdit>("dtpBegin_Date(1)")->SetValue(QDate(2026, 1, 1));
    // Clear resets texts and dates (slot 0 back to the default month) but not the posted box, and
    // searches exactly once.
    m_trace.clear();
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("txtFilter(1)")->text(), QString());
    EXPECT_FALSE(child<forms::NullableDateEdit>("dtpBegin_Date(1)")->HasDate());
    EXPECT_TRUE(child<QCheckBox>("chkPosted(1)")->isChecked());
    ASSERT_EQ(searches().size(), 1); // the reset searches once
    EXPECT_EQ(searches().first(),
              expectedStatement(gBillTypeBack, QStringLiteral(" AND ( ISNULL(A.[Posted],0)=1)")
                                                   + kRangeOfDateSlot0.arg(QStringLiteral("CreateDate"))));
}

TEST_F(BillSearchControl, AKindWithoutAnEntryLeavesEverythingButTheRules)
{
    open(gBillTypeBack);
    const QStringList before = gridKeys();
    m_trace.clear();
    // A kind with no catalogue entry gives an empty rule set of 3 fields. Search then runs
    // nothing, and the grid and frame title stay as the previous kind left them.
    m_control->BillType(gBillTypeCustomer);
    EXPECT_EQ(m_control->Rules()->RecordCount(), 0);
    EXPECT_EQ(m_control->Rules()->FieldCount(), 3);
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    EXPECT_TRUE(m_trace.isEmpty());
    EXPECT_EQ(gridKeys(), before);
    EXPECT_EQ(child<QGroupBox>("FRA")->title(), QStringLiteral("生产退料单条件"));
}

TEST_F(BillSearchControl, WithoutAConnectionEverySearchIsReported)
{
    // With a null connection the first search raises one error box, the lookups stay empty with no
    // box, and Exit still signals.
    m_control->SetConnection(nullptr);
    open(gBillTypeBack);
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_TRUE(m_boxes->boxes[0].text.startsWith(QStringLiteral("查询单据过程中发生错误!")));
    EXPECT_EQ(child<QComboBox>("cmbFilter(0)")->count(), 0); // lookups stay empty, silently
    QSignalSpy exit(m_control.get(), &CtlBillMultiVer::ExitClick);
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(BillSearchControl, FrameAndGridTakeASizeOfExactlyZero)
{
    open(gBillTypeBack);
    // 60 twips wide: frame and grid 0 wide; 2580 high: the grid 0 high.
    m_control->resize(forms::TwipsToPixelsX(60), forms::TwipsToPixelsY(2580));
    // Confirms the pixel sizes convert back to the same twips before the zero sizes are checked.
    ASSERT_EQ(forms::PixelsToTwipsX(m_control->width()), 60);
    ASSERT_EQ(forms::PixelsToTwipsY(m_control->height()), 2580);
    EXPECT_EQ(child("FRA")->width(), 0);
    EXPECT_EQ(child("VSG")->width(), 0);
    EXPECT_EQ(child("VSG")->height(), 0);
}

TEST_F(BillSearchControl, FrameAndGridFollowTheControlsWidth)
{
    open(gBillTypeBack);
    m_control->resize(forms::TwipsToPixelsX(4000), forms::TwipsToPixelsY(5000));
    // Frame and grid are 60 twips narrower than the control, which is why the 60-twip-wide control
    // above leaves them at exactly zero.
    EXPECT_NEAR(forms::GeometryInTwips(child("FRA")).width(), 3940, 30);
    EXPECT_NEAR(forms::GeometryInTwips(child("VSG")).width(), 3940, 30);
    EXPECT_NEAR(forms::GeometryInTwips(child("cmdExit")).left(), 7230, 30);
}

} // namespace
