// Ordering by a header click, the mouse gestures that count as a click on data rows, copying
// and the context menu of the grid.
#include "flexgrid/flexgrid.h"
#include "flexgrid/rowsorter.h"
#include "rowcopy.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using flexgrid::FlexGrid;

// ID, Num, Day, Name with numbers, dates and texts that tie, and blank cells.
ado::RecordsetPtr makeRecordset()
{
    // Six rows give the ordering tests ties in every column: IDs 2 and 4 share Num 2, IDs 1 and 6
    // share Num 10, and IDs 4 and 5 share a day. ID 3 leaves Num, Day and Name unset, and ID 6 has
    // an empty day and a name of two spaces; the expected orders put both kinds of cell with the
    // blanks, last.
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("ID"), ado::FieldType::Text, 4);
    rs->AppendField(QStringLiteral("Num"), ado::FieldType::Double);
    rs->AppendField(QStringLiteral("Day"), ado::FieldType::Date);
    rs->AppendField(QStringLiteral("Name"), ado::FieldType::Text, 10);
    rs->Open();
    rs->AddNew({false, QStringLiteral("1"), 10.0, QStringLiteral("2026-03-01"), QStringLiteral("张三")});
    rs->AddNew({false, QStringLiteral("2"), 2.0, QStringLiteral("2025-12-31"), QStringLiteral("李四")});
    rs->AddNew({false, QStringLiteral("3"), QVariant(), QVariant(), QString()});
    rs->AddNew({false, QStringLiteral("4"), 2.0, QStringLiteral("2026-01-15"), QStringLiteral("阿明")});
    rs->AddNew({false, QStringLiteral("5"), -1.5, QStringLiteral("2026-01-15"), QStringLiteral("王五")});
    rs->AddNew({false, QStringLiteral("6"), 10.0, QString(), QStringLiteral("  ")});
    return rs;
}

// The rows' IDs in the order shown.
QString shownIds(const FlexGrid& grid)
{
    // Grid row 0 is the caption row and grid column 1 the tick column, so data starts at row 1 and
    // the ID is read from column 2. Hidden rows are skipped, so a filtered grid yields only what
    // the user sees, e.g. "2,5".
    QStringList ids;
    for (int row = 1; row < grid.Rows(); ++row)
        if (!grid.RowHidden(row))
            ids << grid.TextMatrix(row, 2).trimmed();
    return ids.join(QLatin1Char(','));
}

// Rows read on the GUI thread as the test asks for them, the last one when it says so.
class StepSource : public ado::RowSource {
public:
    explicit StepSource(ado::RecordsetPtr whole) : m_whole(std::move(whole)) {}
    // Copies up to `rows` rows from where the last call stopped; the cancel check and the flag
    // argument are ignored, so each read is synchronous and under the test's control.
    bool Fetch(ado::Recordset& into, int rows, const std::function<bool()>&, bool&) override
    {
        for (int i = 0; i < rows && m_next < m_whole->RowCount(); ++i, ++m_next)
            testsupport::CopyRow(*m_whole, m_next, into);
        // True while rows remain. With six rows, FetchRows(2) twice leaves two, and the
        // FetchRows(10) that follows copies them and returns false, which ends the read.
        return m_next < m_whole->RowCount();
    }
    void Cancel() override {}

private:
    ado::RecordsetPtr m_whole;
    int m_next = 0;
};

ado::RecordsetPtr streaming(const ado::RecordsetPtr& whole)
{
    // Builds an empty recordset with the same fields and gives it the stepping source, so rows
    // arrive only when the test calls FetchRows.
    auto rs = std::make_shared<ado::Recordset>();
    for (int c = 0; c < whole->FieldCount(); ++c)
        rs->AppendField(whole->FieldAt(c).name, whole->FieldAt(c).type, whole->FieldAt(c).definedSize);
    rs->FinishFill();
    rs->SetSource(std::make_unique<StepSource>(whole));
    return rs;
}

class GridOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interval is set through the class, so it is shared by every grid; it is zeroed for
        // each test and put back to 100 in TearDown.
        flexgrid::GridModel::SetRowsAnnounceInterval(0);
        // Checks every change the grid makes to its model while the test runs, and stops the test
        // at the first inconsistency.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid.Model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_grid.setObjectName(QStringLiteral("VSG"));
        m_grid.resize(520, 240);
        m_grid.show();
        // Mouse clicks and header geometry need a window that is actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }
    void TearDown() override { flexgrid::GridModel::SetRowsAnnounceInterval(100); }

    QHeaderView* header() { return m_grid.horizontalHeader(); }
    QPoint captionOf(int col)
    {
        // Grid column c is header section c - 1; grid column 0 has no section here.
        const int section = col - 1;
        return {header()->sectionViewportPosition(section) + header()->sectionSize(section) / 2,
                header()->height() / 2};
    }
    // A click on a column's caption, as the user gives it, and the wait for the order.
    void clickHeader(int col)
    {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, captionOf(col));
        waitForOrder();
    }
    void waitForOrder()
    {
        // Ordering can finish after the click returns, so this polls until the state leaves
        // Sorting. A Pending order also ends the wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_grid.GetSortState() != FlexGrid::SortState::Sorting; }));
    }
    // Grid rows and columns count from 1, model indexes from 0, hence the shift by one.
    QPoint cellCenter(int row, int col) { return m_grid.visualRect(m_grid.Model()->index(row - 1, col - 1)).center(); }

    FlexGrid m_grid;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

struct SortCase {
    const char* name;
    int col;
    // Clicks on the same caption; each one flips the direction, starting with ascending.
    int clicks;
    // Expected IDs in shown order after the clicks, as shownIds joins them.
    const char* ids;
};

class HeaderClicks : public GridOrder, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeaderClicks, OrderByValuePinyinBlanksLastAndStable)
{
    const SortCase& c = GetParam();
    m_grid.SetDataSource(makeRecordset());
    // Before any click the rows are shown in the statement's order.
    ASSERT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
    for (int i = 0; i < c.clicks; ++i)
        clickHeader(c.col);
    EXPECT_EQ(shownIds(m_grid), QLatin1String(c.ids));
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::Sorted);
    EXPECT_EQ(header()->sortIndicatorSection(), c.col - 1);
    // An odd number of clicks leaves ascending, an even number descending; three clicks give
    // ascending again.
    EXPECT_EQ(header()->sortIndicatorOrder(), c.clicks % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Numbers: -1.5, 2, 2, 10, 10, blank gives 5,2,4,1,6,3, and descending keeps tied rows in their
// first order (1 before 6, 2 before 4) with the blank still last. Names go 阿明, 李四, 王五, 张三 by
// pinyin, and both the empty name and the spaces go last in either direction.
INSTANTIATE_TEST_SUITE_P(Table, HeaderClicks,
                         ::testing::Values(SortCase{"NumbersAscending", 3, 1, "5,2,4,1,6,3"},
                                           SortCase{"NumbersDescending", 3, 2, "1,6,2,4,5,3"},
                                           SortCase{"DatesAscending", 4, 1, "2,4,5,1,3,6"},
                                           SortCase{"DatesDescending", 4, 2, "1,4,5,2,3,6"},
                                           SortCase{"TextsInPinyinOrder", 5, 1, "4,2,5,1,3,6"},
                                           SortCase{"TextsDescending", 5, 2, "1,5,2,4,3,6"},
                                           SortCase{"ThirdClickAscendingAgain", 5, 3, "4,2,5,1,3,6"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridOrder, TicksColoursAndHighlightTravelWithTheirRows)
{
    m_grid.SetDataSource(makeRecordset());
    // Ticks ID 4, which sits on row 4 before any ordering, gives its whole row a colour, and
    // highlights ID 2 on row 2.
    m_grid.SetTextMatrix(4, 1, QStringLiteral("True")); // ID 4
    m_grid.SetCellForeColor(4, 1, 4, m_grid.Cols() - 1, 255);
    m_grid.Select(2, 1, 2, 1); // ID 2
    clickHeader(3);            // 5,2,4,1,6,3
    // After ordering by Num, ID 4 moves to row 3 and takes its tick and colour with it; row 4 now
    // holds ID 1, which has no colour (-1).
    EXPECT_EQ(m_grid.TextMatrix(3, 2), QStringLiteral("4"));
    EXPECT_EQ(m_grid.TextMatrix(3, 1), QStringLiteral("True"));
    EXPECT_EQ(m_grid.CellForeColor(3, 5), 255);
    EXPECT_EQ(m_grid.CellForeColor(4, 5), -1);
    // ID 2 stays on row 2 in the new order, so the highlight and the current row both stay at 2.
    EXPECT_EQ(m_grid.SelectedRowList(), std::vector<int>{2});
    EXPECT_EQ(m_grid.Row(), 2);
    // A click on the tick column puts the ticked row last, the second click first.
    clickHeader(1);
    // Ascending puts unticked rows before ticked ones, so the one ticked row (ID 4) is at row 6;
    // descending puts it at row 1. Neither order changes how many rows are ticked.
    EXPECT_EQ(m_grid.TextMatrix(6, 2), QStringLiteral("4"));
    clickHeader(1);
    EXPECT_EQ(m_grid.TextMatrix(1, 2), QStringLiteral("4"));
    EXPECT_EQ(m_grid.Model()->TickedCount(), 1);
}

TEST_F(GridOrder, AnOrderAskedForWhileRowsStreamWaitsForTheEndOfTheRead)
{
    const ado::RecordsetPtr rs = streaming(makeRecordset());
    // Two rows are read before the grid is bound, so the grid starts with an unfinished read.
    rs->FetchRows(2);
    m_grid.SetDataSource(rs);
    ASSERT_EQ(shownIds(m_grid), QStringLiteral("1,2"));
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, captionOf(3));
    // The click arrives while the read is unfinished, so the order waits instead of running.
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::Pending);
    EXPECT_EQ(header()->sortIndicatorSection(), 2); // the indicator shows what is coming
    rs->FetchRows(2);
    QCoreApplication::processEvents();
    // More rows arrive unordered, and the order still waits for the end of the read.
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::Pending);
    rs->FetchRows(10); // the rest, and the end
    ASSERT_FALSE(rs->IsReading());
    waitForOrder();
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::Sorted);
    // Once the read ends the waiting order runs over all six rows.
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("5,2,4,1,6,3"));
}

TEST_F(GridOrder, ANewResultIsShownInTheStatementsOrder)
{
    m_grid.SetDataSource(makeRecordset());
    clickHeader(5);
    ASSERT_EQ(shownIds(m_grid), QStringLiteral("4,2,5,1,3,6"));
    QSignalSpy indicator(header(), &QHeaderView::sortIndicatorChanged);
    // Binding a new result drops the old order, its indicator and its state.
    m_grid.SetDataSource(makeRecordset());
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(header()->sortIndicatorSection(), -1);
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::None);
}

TEST_F(GridOrder, ARestoredHeaderStateOrdersAsSavedAndAnUnsortedOneDoesNot)
{
    m_grid.SetDataSource(makeRecordset());
    // Saved before any click, so it holds no sort indicator.
    const QByteArray unsorted = header()->saveState();
    clickHeader(3);
    clickHeader(3);
    const QByteArray descending = header()->saveState();
    ASSERT_EQ(shownIds(m_grid), QStringLiteral("1,6,2,4,5,3"));

    // Restoring the header's state drives the grid's order: a state without an indicator puts the
    // rows back in statement order.
    ASSERT_TRUE(header()->restoreState(unsorted));
    waitForOrder();
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(m_grid.GetSortState(), FlexGrid::SortState::None);

    m_grid.SetDataSource(makeRecordset());
    ASSERT_TRUE(header()->restoreState(unsorted));
    waitForOrder();
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_TRUE(m_grid.Model()->InStatementOrder());
    // A saved descending indicator orders the new rows as it did the old, 1,6,2,4,5,3.
    ASSERT_TRUE(header()->restoreState(descending));
    waitForOrder();
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,6,2,4,5,3"));
}

// Where a mouse gesture falls, and whether it counts as a click on data rows (which ticks).
struct Gesture {
    const char* name;
    // Performs the gesture on the grid; it gets the fixture as GridOrder and casts it to Gestures
    // to use its helpers.
    std::function<void(GridOrder&, FlexGrid&)> act;
    // How many times dataRowsReleased is expected to be emitted for the gesture.
    int dataRowReleases;
};

// Makes the fixture's protected helpers public, so the gesture lambdas, which are not members, can
// call them.
class Gestures : public GridOrder, public ::testing::WithParamInterface<Gesture> {
public:
    using GridOrder::captionOf;
    using GridOrder::cellCenter;
    using GridOrder::header;
};

TEST_P(Gestures, OnlyPressAndReleaseOnDataRowsCount)
{
    m_grid.SetDataSource(makeRecordset());
    QSignalSpy releases(&m_grid, &FlexGrid::dataRowsReleased);
    GetParam().act(*this, m_grid);
    // A gesture on a caption starts an order, so the count is taken only after any order has
    // finished.
    waitForOrder();
    EXPECT_EQ(releases.size(), GetParam().dataRowReleases);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gestures,
    ::testing::Values(
        Gesture{"ClickOnACell",
                [](GridOrder& t, FlexGrid& g) {
                    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, static_cast<Gestures&>(t).cellCenter(2, 3));
                },
                1},
        Gesture{"DragAcrossRows",
                [](GridOrder& t, FlexGrid& g) {
                    auto& s = static_cast<Gestures&>(t);
                    // Press on row 1 and release on row 3: one emission for the whole drag, not
                    // one per row.
                    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, s.cellCenter(1, 3));
                    QTest::mouseMove(g.viewport(), s.cellCenter(3, 3));
                    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, s.cellCenter(3, 3));
                },
                1},
        Gesture{"ClickOnARowNumber",
                [](GridOrder&, FlexGrid& g) {
                    QHeaderView* rows = g.verticalHeader();
                    // Vertical header section 1 is grid row 2; the point is 4 pixels into it.
                    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                                      QPoint(rows->width() / 2, rows->sectionViewportPosition(1) + 4));
                },
                1},
        Gesture{"ClickOnACaption",
                [](GridOrder& t, FlexGrid& g) {
                    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                                      static_cast<Gestures&>(t).captionOf(2));
                },
                0},
        Gesture{"DragOfAColumnBorder",
                [](GridOrder& t, FlexGrid&) {
                    QHeaderView* h = static_cast<Gestures&>(t).header();
                    // One pixel left of section 1's right edge, on the border, so dragging resizes
                    // the column instead of clicking its caption.
                    const QPoint border(h->sectionViewportPosition(1) + h->sectionSize(1) - 1, h->height() / 2);
                    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, border);
                    QTest::mouseMove(h->viewport(), border + QPoint(20, 0));
                    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
                },
                0},
        Gesture{"ClickOnTheCorner",
                [](GridOrder&, FlexGrid& g) {
                    // The first button child of the grid is taken to be the corner button between
                    // the two headers.
                    auto* corner = g.findChild<QAbstractButton*>();
                    QTest::mouseClick(corner, Qt::LeftButton, {}, corner->rect().center());
                },
                0},
        Gesture{"ClickBelowTheLastRow",
                [](GridOrder&, FlexGrid& g) {
                    // The viewport is 240 pixels high and holds six rows, so this point falls
                    // below the last row.
                    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(20, g.viewport()->height() - 3));
                },
                0},
        Gesture{"PressOnARowReleaseBelowTheRows",
                [](GridOrder& t, FlexGrid& g) {
                    // Only a gesture that both starts and ends on data rows counts.
                    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, static_cast<Gestures&>(t).cellCenter(6, 3));
                    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(20, g.viewport()->height() - 3));
                },
                0},
        Gesture{"ReleaseWithoutAPress",
                [](GridOrder& t, FlexGrid& g) {
                    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, static_cast<Gestures&>(t).cellCenter(2, 3));
                },
                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridOrder, CtrlCCopiesTheHighlightedRowsAsASpreadsheetPastesThem)
{
    m_grid.SetDataSource(makeRecordset());
    // Day is hidden and Name is moved to the second visual place, so the copy shows that it
    // follows what is shown: the hidden column is left out, columns appear in visual order and the
    // caption is the one set on row 0.
    m_grid.SetColHidden(4, true); // Day
    header()->moveSection(4, 1);  // Name shown right after the tick column
    m_grid.SetTextMatrix(0, 5, QStringLiteral("名称"));
    // The range is given from row 2 down to row 1, yet the expected text lists the rows top to
    // bottom.
    m_grid.Select(2, 1, 1, 1);
    m_grid.setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(&m_grid, Qt::Key_C, Qt::ControlModifier);
    // Tab-separated cells, one newline-ended line per row, with a caption line first. Ticks are
    // copied as False and the number 10.0 as 10.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IsSelected\t名称\tID\tNum\n"
                                                                "False\t张三\t1\t10\n"
                                                                "False\t李四\t2\t2\n"));
}

TEST_F(GridOrder, CopyKeysTakesTheTickedRowsInTheOrderShownElseTheHighlightedOnes)
{
    m_grid.SetDataSource(makeRecordset());
    m_grid.SetKeyColumn(QStringLiteral("ID"));
    m_grid.Select(3, 1, 2, 1);
    // With nothing ticked, the keys of the highlighted rows 2 and 3 are copied.
    EXPECT_EQ(m_grid.CopyKeysText(), QStringLiteral("2\n3\n"));
    m_grid.SetTextMatrix(1, 1, QStringLiteral("True"));
    m_grid.SetTextMatrix(5, 1, QStringLiteral("True"));
    clickHeader(3); // 5,2,4,1,6,3
    // Ticked IDs 1 and 5 win over the highlight and come in the order shown after sorting by Num:
    // 5 before 1.
    EXPECT_EQ(m_grid.CopyKeysText(), QStringLiteral("5\n1\n"));
}

TEST_F(GridOrder, TheContextMenuOpensByKeyAndMouseWithItsItems)
{
    m_grid.SetDataSource(makeRecordset());
    QMenu* menu = m_grid.contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Separators are skipped, so only the captions are compared, in menu order.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("复制"), QStringLiteral("复制单号"), QStringLiteral("全部勾选"),
                                  QStringLiteral("全部取消"), QStringLiteral("只显示已勾选"),
                                  QStringLiteral("恢复默认列宽")}));
    EXPECT_TRUE(m_grid.MenuAction(FlexGrid::MenuItem::OnlyTicked)->isCheckable());
    // Three ways to open the menu: the Menu key, Shift+F10, and a mouse context event on a cell.
    const std::vector<std::function<void()>> openers = {
        [&] { QTest::keyClick(&m_grid, Qt::Key_Menu); },
        [&] { QTest::keyClick(&m_grid, Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            QContextMenuEvent click(QContextMenuEvent::Mouse, cellCenter(2, 3),
                                    m_grid.viewport()->mapToGlobal(cellCenter(2, 3)));
            QApplication::sendEvent(m_grid.viewport(), &click);
        },
    };
    m_grid.setFocus();
    for (const auto& open : openers) {
        open();
        // Each opener must show the menu within 2 seconds; the menu is then closed and the 20 ms
        // wait lets the close finish before the next opener.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        menu->close();
        QTest::qWait(20);
    }
    // 全部勾选 and 全部取消 are asked of the owner, which knows how to tick.
    QSignalSpy tickAll(&m_grid, &FlexGrid::tickAllRequested);
    m_grid.MenuAction(FlexGrid::MenuItem::UntickAll)->trigger();
    ASSERT_EQ(tickAll.size(), 1);
    // The request carries false for untick all.
    EXPECT_FALSE(tickAll[0][0].toBool());
}

TEST_F(GridOrder, OnlyTickedHidesTheOthersUntilTurnedOffOrANewResult)
{
    m_grid.SetDataSource(makeRecordset());
    m_grid.SetTextMatrix(2, 1, QStringLiteral("True"));
    m_grid.SetTextMatrix(5, 1, QStringLiteral("True"));
    // Rows 2 and 5, IDs 2 and 5, are ticked, so only those remain shown.
    m_grid.MenuAction(FlexGrid::MenuItem::OnlyTicked)->trigger();
    EXPECT_TRUE(m_grid.OnlyTicked());
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("2,5"));
    clickHeader(3); // 5,2,4,1,6,3: the hidden rows stay hidden where they go
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("5,2"));
    for (int row = 1; row < m_grid.Rows(); ++row)
        EXPECT_EQ(m_grid.isRowHidden(row - 1), m_grid.RowHidden(row)) << row;
    m_grid.MenuAction(FlexGrid::MenuItem::OnlyTicked)->trigger();
    // Turning the filter off shows every row again and keeps the current order.
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("5,2,4,1,6,3"));
    for (int row = 1; row < m_grid.Rows(); ++row)
        EXPECT_FALSE(m_grid.isRowHidden(row - 1)) << row;
    clickHeader(3);
    clickHeader(3);
    // Column -1 drops the order and returns to the statement's order.
    m_grid.SortBy(-1, Qt::AscendingOrder);
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
    m_grid.SetOnlyTicked(true);
    // A new result turns the filter off and unchecks its menu item.
    m_grid.SetDataSource(makeRecordset());
    EXPECT_FALSE(m_grid.OnlyTicked());
    EXPECT_FALSE(m_grid.MenuAction(FlexGrid::MenuItem::OnlyTicked)->isChecked());
    EXPECT_EQ(shownIds(m_grid), QStringLiteral("1,2,3,4,5,6"));
}

TEST_F(GridOrder, DefaultColumnsGiveBackTheWidthsAndOrderTheComponentGave)
{
    m_grid.SetDataSource(makeRecordset());
    m_grid.SetColWidth(2, 900);
    // Width of the ID column after SetColWidth, and of the Name column as the grid fitted it; both
    // are changed below as the user would change them.
    const int designWidth = header()->sectionSize(1);
    const int fittedWidth = header()->sectionSize(4);
    header()->resizeSection(1, designWidth + 50); // as the user drags
    header()->resizeSection(4, fittedWidth + 30);
    header()->moveSection(3, 0);
    QSignalSpy asked(&m_grid, &FlexGrid::defaultColumnsRequested);
    m_grid.MenuAction(FlexGrid::MenuItem::DefaultColumns)->trigger();
    EXPECT_EQ(asked.size(), 1);
    // The menu item emits the request once, puts both widths back, and undoes the column move so
    // every section is back at its own visual index.
    EXPECT_EQ(header()->sectionSize(1), designWidth);
    EXPECT_EQ(header()->sectionSize(4), fittedWidth);
    for (int section = 0; section < header()->count(); ++section)
        EXPECT_EQ(header()->visualIndex(section), section);
}

TEST(RowSorter, OrdersNumbersAsAComparingSortDoes)
{
    std::vector<double> values;
    std::vector<bool> blank;
    for (int i = 0; i < 5000; ++i) {
        // Over 5000 entries (i * 7919) % 311 takes only 311 values, so most values tie and
        // stability is tested; e.g. i = 1 gives 144 - 150.5 = -6.5. Every 97th entry, starting at
        // 0, is blank.
        values.push_back(double((i * 7919) % 311) - 150.5);
        blank.push_back(i % 97 == 0);
    }
    for (bool descending : {false, true}) {
        std::vector<int> expected(values.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            // Exactly one of the two is blank: the non-blank one comes first, in either direction.
            if (blank[size_t(a)] != blank[size_t(b)])
                return !blank[size_t(a)];
            // Two blanks compare equal, so the stable sort keeps them in index order.
            if (blank[size_t(a)])
                return false;
            return descending ? values[size_t(a)] > values[size_t(b)] : values[size_t(a)] < values[size_t(b)];
        });
        // The sorter must return the same row order as the stable comparing sort, for both
        // directions.
        EXPECT_EQ(flexgrid::RowSorter::OrderNumbers(values, blank, descending), expected) << descending;
    }
}

} // namespace
