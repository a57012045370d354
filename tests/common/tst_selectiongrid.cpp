/*
 * Tests the tick-list behaviour that common::SelectionGridWiring attaches to a FlexGrid, and the
 * free procedures from gridprocedures and gridstyle, against grids bound to in-memory recordsets.
 * The SelectionGrid fixture builds a shown form that holds grid "VSG" and a select-all check box.
 * It wires the two together, and each test finds them again by object name and drives them with
 * real key and mouse events. Most expectations compare the letter string from ticks, which folds
 * each row's tick text and colour into one character. CursorMoves runs a table of MoveGridCursor
 * cases on that fixture, while MoveRows checks MoveSelectedRows between two grids that are never
 * shown.
 */
#include "common/gridprocedures.h"
#include "common/gridstyle.h"
#include "common/selectiongridwiring.h"
#include "flexgrid/flexgrid.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using flexgrid::FlexGrid;

// Field order fixes the grid columns: the Boolean tick is column 1, Code is column 2 and Name is
// column 3. Each of the rows rows starts unticked, with Code "C<i>" and Name "Name <i>" counting
// from 1. Passing a firstKey other than IsSelected gives a grid whose first column the wiring does
// not treat as a tick column.
ado::RecordsetPtr makeRecordset(int rows, const QString& firstKey = QStringLiteral("IsSelected"))
{
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(firstKey, ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
    rs->AppendField(QStringLiteral("Name"), ado::FieldType::Text, 20);
    rs->Open();
    for (int i = 1; i <= rows; ++i)
        rs->AddNew({false, QStringLiteral("C%1").arg(i), QStringLiteral("Name %1").arg(i)});
    return rs;
}

// One letter per data row: T = ticked and red, F = unticked and black, f = unticked with no
// colour set (never touched).
QString ticks(const FlexGrid& grid)
{
    QString out;
    // Row 0 is the header, so the data rows run from 1 to Rows()-1. An empty recordset gives an
    // empty string.
    for (int r = 1; r < grid.Rows(); ++r) {
        const bool on = grid.TextMatrix(r, 1) == QLatin1String("True");
        // The colour is read from the last column. 255 counts as red, 0 as black and -1 as no
        // colour ever set.
        const qint64 color = grid.CellForeColor(r, grid.Cols() - 1);
        // '?' catches any other pairing, such as ticked but black, so a wrong colour shows up in
        // the compared string instead of passing unnoticed.
        out += on && color == 255   ? QLatin1Char('T')
               : !on && color == 0  ? QLatin1Char('F')
               : !on && color == -1 ? QLatin1Char('f')
                                    : QLatin1Char('?');
    }
    return out;
}

// A selection list as the controls build it: grid "VSG" with the shared wiring and the
// select-all box.
class SelectionGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is the Qt parent and deletes the grid. m_grid is only a non-owning pointer.
        m_grid = new FlexGrid(&m_form);
        m_grid->setObjectName(QStringLiteral("VSG"));
        // Fatal mode aborts the test the moment any grid operation leaves the model inconsistent.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid->Model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_selectAll = new QCheckBox(QStringLiteral("&S.全选"), &m_form);
        m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
        auto* layout = new QVBoxLayout(&m_form);
        layout->addWidget(m_grid);
        layout->addWidget(m_selectAll);
        // Attach runs after both widgets exist and are laid out, so the wiring can reach the check
        // box that it keeps in step with the grid.
        common::SelectionGridWiring::Attach(m_grid, m_selectAll);
        m_form.resize(400, 300);
        m_form.show();
        // Mouse clicks need real on-screen geometry. If the window never appears, the assertion
        // stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }

    FlexGrid* grid() { return m_form.findChild<FlexGrid*>(QStringLiteral("VSG")); }
    QCheckBox* selectAll() { return m_form.findChild<QCheckBox*>(QStringLiteral("chkSelectAll")); }
    // Converts the grid's 1-based row and column to the model's 0-based index and returns the
    // centre of that cell in viewport coordinates. For example, cell(2) is the centre of model
    // index (1, 1), the Code cell of data row 2.
    QPoint cell(int row, int col = 2) { return grid()->visualRect(grid()->Model()->index(row - 1, col - 1)).center(); }

    QWidget m_form;
    FlexGrid* m_grid = nullptr;
    QCheckBox* m_selectAll = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(SelectionGrid, SpaceFlipsTheHighlightedRowsAndIsSwallowed)
{
    grid()->SetDataSource(makeRecordset(5));
    // Highlights rows 2 to 3 in column 1 only. Space must act on all highlighted rows, not just
    // the current one.
    grid()->Select(2, 1, 3, 1);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Space);
    // Only the highlighted rows change. Rows 1, 4 and 5 stay 'f' because their colour is never
    // written.
    EXPECT_EQ(ticks(*grid()), QStringLiteral("fTTff"));
    EXPECT_EQ(grid()->SelectedRowList(), (std::vector<int>{2, 3})); // the grid did not see the key
    QTest::keyClick(grid(), Qt::Key_Space);
    // The second Space unticks the same rows. They now read 'F' because an explicit black replaces
    // the unset colour.
    EXPECT_EQ(ticks(*grid()), QStringLiteral("fFFff"));
}

TEST_F(SelectionGrid, SpaceInAnEmptyGridIsNotSwallowed)
{
    grid()->SetDataSource(makeRecordset(0));
    bool swallowed = true;
    const FlexGrid::KeyFilter wiring = grid()->GetKeyFilter();
    ASSERT_TRUE(wiring);
    // Wraps the installed filter so the test can see its return value while the grid still gets
    // the same behaviour.
    grid()->SetKeyFilter([&](int key, Qt::KeyboardModifiers modifiers) { return swallowed = wiring(key, modifiers); });
    QTest::keyClick(grid(), Qt::Key_Space);
    // With no data rows the filter returns false, so the key goes on to the grid. Rows() of 1
    // confirms that only the header exists.
    EXPECT_FALSE(swallowed);
    EXPECT_EQ(grid()->Rows(), 1);
}

TEST_F(SelectionGrid, MouseReleaseFlipsEachHighlightedRowByItsOwnTick)
{
    grid()->SetDataSource(makeRecordset(5));
    // A plain click on row 2 both highlights it and ticks it.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(2));
    EXPECT_EQ(ticks(*grid()), QStringLiteral("fTfff"));
    // Ctrl-click adds row 4: row 2 unticks and blackens, row 4 ticks and reddens.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(4));
    // Row 2 flips off and row 4 flips on, so each row is toggled from its own state rather than
    // set to a common value.
    EXPECT_EQ(ticks(*grid()), QStringLiteral("fFfTf"));
}

// A click ticks only where both its press and its release fall on data rows: a row number
// is its row; the header row (a caption or a column border) and the corner tick nothing,
// whatever is highlighted (the rows may be scrolled out of view).
TEST_F(SelectionGrid, ClicksOnRowNumbersTickButTheHeaderRowBordersAndCornerDoNot)
{
    grid()->SetDataSource(makeRecordset(5));
    // A click on a row number highlights that row and ticks it.
    QHeaderView* rowNumbers = grid()->verticalHeader();
    // Logical section 2 is data row 3. The point lies in the middle of that row-number section.
    const QPoint rowThree(rowNumbers->width() / 2,
                          rowNumbers->sectionViewportPosition(2) + rowNumbers->sectionSize(2) / 2);
    QTest::mouseClick(rowNumbers->viewport(), Qt::LeftButton, {}, rowThree);
    EXPECT_EQ(grid()->SelectedRowList(), std::vector<int>{3});
    EXPECT_EQ(ticks(*grid()), QStringLiteral("ffTff"));
    // A click on a caption orders the rows and ticks nothing.
    QHeaderView* header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 4, header->height() / 2));
    // The wait lasts only while the state reads Sorting. Then it must have settled on Sorted, and
    // the ticks must still be unchanged.
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid()->GetSortState() != FlexGrid::SortState::Sorting; }));
    EXPECT_EQ(grid()->GetSortState(), FlexGrid::SortState::Sorted);
    EXPECT_EQ(ticks(*grid()), QStringLiteral("ffTff"));
    // Nor does a column border dragged and let go over the rows.
    const QPoint border(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
    // The point is one pixel inside the right edge of section 1, so the press catches the column
    // border and the drag resizes the column.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(header->viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_EQ(ticks(*grid()), QStringLiteral("ffTff"));
    // The corner highlights every row and ticks none of them.
    auto* corner = grid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, {}, corner->rect().center());
    EXPECT_EQ(grid()->SelectedRows(), 5);
    EXPECT_EQ(ticks(*grid()), QStringLiteral("ffTff"));
    // A click in the empty area below the rows neither.
    grid()->SetRow(1);
    // 3 pixels above the bottom of a 300-pixel-high form, which lies below the five short data
    // rows.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, grid()->viewport()->height() - 3));
    EXPECT_EQ(ticks(*grid()), QStringLiteral("ffTff"));
}

TEST_F(SelectionGrid, TheMenusTickAllAndUntickAllDoWhatTheSelectAllBoxDoes)
{
    grid()->SetDataSource(makeRecordset(3));
    // The menu actions must tick rows and also check the select-all box, keeping the two in
    // agreement.
    grid()->MenuAction(FlexGrid::MenuItem::TickAll)->trigger();
    EXPECT_EQ(ticks(*grid()), QStringLiteral("TTT"));
    EXPECT_TRUE(selectAll()->isChecked());
    grid()->MenuAction(FlexGrid::MenuItem::UntickAll)->trigger();
    EXPECT_EQ(ticks(*grid()), QStringLiteral("FFF"));
    EXPECT_FALSE(selectAll()->isChecked());
}

TEST_F(SelectionGrid, SelectAllBoxTicksEveryRowAndClearsThemAgain)
{
    grid()->SetDataSource(makeRecordset(4));
    // Only row 2 is highlighted, yet the box still ticks every row.
    grid()->Select(2, 1, 2, 1);
    // x = 6 falls on the check indicator, so the click toggles the box.
    const QPoint box(6, selectAll()->height() / 2);
    QTest::mouseClick(selectAll(), Qt::LeftButton, {}, box);
    ASSERT_TRUE(selectAll()->isChecked());
    EXPECT_EQ(ticks(*grid()), QStringLiteral("TTTT"));
    QTest::mouseClick(selectAll(), Qt::LeftButton, {}, box);
    EXPECT_EQ(ticks(*grid()), QStringLiteral("FFFF"));
}

TEST_F(SelectionGrid, WithoutATickColumnNothingIsTickedButSpaceIsStillSwallowed)
{
    // The first field is named Flag, not IsSelected, so the wiring finds no tick column.
    grid()->SetDataSource(makeRecordset(3, QStringLiteral("Flag")));
    grid()->Select(1, 1, 2, 1);
    QTest::keyClick(grid(), Qt::Key_Space);
    QTest::mouseClick(selectAll(), Qt::LeftButton, {}, QPoint(6, selectAll()->height() / 2));
    ASSERT_TRUE(selectAll()->isChecked());
    // Neither Space nor the select-all box wrote to column 1, and no colour was set. The box still
    // checks itself.
    EXPECT_EQ(grid()->TextMatrix(1, 1), QStringLiteral("False"));
    EXPECT_EQ(grid()->CellForeColor(1, 2), -1);
    // The highlight on rows 1 and 2 survives, so the grid's own Space handling did not run.
    EXPECT_EQ(grid()->SelectedRowList(), (std::vector<int>{1, 2}));
}

TEST_F(SelectionGrid, ToggleStopsSilentlyAtATickThatIsNoBoolean)
{
    grid()->SetDataSource(makeRecordset(4));
    // Row 3 is given text that is neither True nor False, in the middle of the highlighted block.
    grid()->SetTextMatrix(3, 1, QStringLiteral("maybe"));
    grid()->Select(1, 1, 4, 1);
    common::ToggleGridSelection(*grid(), 1, false, false);
    // Rows before the bad one are ticked. Row 4, after it, keeps its text and its unset colour, so
    // the run stopped without an exception.
    EXPECT_EQ(grid()->TextMatrix(1, 1), QStringLiteral("True"));
    EXPECT_EQ(grid()->TextMatrix(2, 1), QStringLiteral("True"));
    EXPECT_EQ(grid()->TextMatrix(4, 1), QStringLiteral("False"));
    EXPECT_EQ(grid()->CellForeColor(4, 2), -1);
}

// One MoveGridCursor case: the cursor starts on startRow, hiddenRow is hidden (0 means none), the
// step is applied, and the cursor should end at expectedRow and expectedCol.
struct CursorCase {
    const char* name;
    int startRow;
    int hiddenRow;
    int rowStep;
    int colStep;
    int expectedRow;
    int expectedCol;
};

class CursorMoves : public SelectionGrid, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorMoves, SkipsHiddenRowsAndStopsAtTheEnds)
{
    const CursorCase& c = GetParam();
    grid()->SetDataSource(makeRecordset(5));
    // Column 2 is always hidden, so a step right from column 1 must land on column 3.
    grid()->SetColHidden(2, true);
    if (c.hiddenRow > 0)
        grid()->SetRowHidden(c.hiddenRow, true);
    grid()->SetRow(c.startRow);
    common::MoveGridCursor(*grid(), c.rowStep, c.colStep);
    EXPECT_EQ(grid()->Row(), c.expectedRow);
    EXPECT_EQ(grid()->Col(), c.expectedCol);
    // The row the cursor lands on must also end up highlighted.
    EXPECT_TRUE(grid()->IsSelected(c.expectedRow));
}

// For example, DownJumpsOverAHiddenRow starts on 2 with row 3 hidden, so a step of +1 lands on 4.
// In DownOntoAHiddenLastRowStays the only row below 4 is hidden, so the cursor stays on 4.
INSTANTIATE_TEST_SUITE_P(Table, CursorMoves,
                         ::testing::Values(CursorCase{"DownOnLastRowStays", 5, 0, 1, 0, 5, 1},
                                           CursorCase{"UpOnFirstRowStays", 1, 0, -1, 0, 1, 1},
                                           CursorCase{"DownJumpsOverAHiddenRow", 2, 3, 1, 0, 4, 1},
                                           CursorCase{"UpJumpsOverAHiddenRow", 4, 3, -1, 0, 2, 1},
                                           CursorCase{"DownOntoAHiddenLastRowStays", 4, 5, 1, 0, 4, 1},
                                           CursorCase{"RightSkipsAHiddenColumn", 3, 0, 0, 1, 3, 3},
                                           CursorCase{"NoStepNoMove", 3, 0, 0, 0, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionGrid, ArrowKeysInTheGridSkipHiddenRows)
{
    grid()->SetDataSource(makeRecordset(4));
    grid()->SetRowHidden(2, true);
    grid()->setFocus();
    // The cursor starts on row 1, and Down skips hidden row 2 to reach row 3.
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->Row(), 3);
    QTest::keyClick(grid(), Qt::Key_Down);
    QTest::keyClick(grid(), Qt::Key_Down); // past the end
    // Row 4 is the last row, so the extra Down leaves the cursor there instead of wrapping.
    EXPECT_EQ(grid()->Row(), 4);
}

TEST_F(SelectionGrid, KeepCellVisibleScrollsOneRowWhenTheCursorLeftTheWindow)
{
    grid()->SetDataSource(makeRecordset(200));
    const int top = grid()->TopRow();
    int row = top;
    // Finds the last row that is still visible below the top row, so row + 1 is the first row
    // outside the window.
    while (grid()->RowIsVisible(row + 1))
        ++row;
    grid()->SetRow(row + 1); // the first row wholly below the window
    grid()->SetTopRow(top);  // the view scrolls to a new current row itself: undo that
    ASSERT_FALSE(grid()->RowIsVisible(row + 1));
    common::KeepCellVisible(*grid());
    // KeepCellVisible scrolls by exactly one row, not a whole page.
    EXPECT_EQ(grid()->TopRow(), top + 1);
    EXPECT_TRUE(grid()->RowIsVisible(row + 1));
    // A row can be only partly visible at the bottom. In that case one more call scrolls a further
    // row.
    if (grid()->CellTop() + grid()->CellHeight() > grid()->GridHeight())
        common::KeepCellVisible(*grid()); // still cut at the bottom: one more row
    EXPECT_LE(grid()->CellTop() + grid()->CellHeight(), grid()->GridHeight());
    const int settled = grid()->TopRow();
    // Once the cell fits, a further call must leave TopRow where it is.
    common::KeepCellVisible(*grid());
    EXPECT_EQ(grid()->TopRow(), settled);
}

TEST_F(SelectionGrid, StyleFiveSetsTheSelectionColour)
{
    // Style 5 sets the highlight colour and two grid properties. Switching to style 1 afterwards
    // must replace the highlight.
    common::SetGridStyle(*grid(), 5);
    EXPECT_EQ(grid()->palette().color(QPalette::Highlight), QColor(120, 183, 252)); // 16562040, red in the low byte
    EXPECT_EQ(grid()->property("flexSetting191").value<QColor>(), QColor(255, 224, 192));
    EXPECT_EQ(grid()->property("flexSetting109").toInt(), 250);
    common::SetGridStyle(*grid(), 1);
    EXPECT_EQ(grid()->palette().color(QPalette::Highlight), QColor(0, 0, 128));
}

class MoveRows : public ::testing::Test {
protected:
    // Both grids get model testers before their data changes, so every insert and remove is
    // checked.
    void SetUp() override
    {
        for (FlexGrid* g : {&m_source, &m_target})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(g->Model()));
        m_source.SetDataSource(makeRecordset(4));
        // The target has the same column count as the source, a header row only and the same keys
        // in columns 1 to 3. Key equality is what allows a move.
        m_target.SetCols(4);
        m_target.SetRows(1);
        for (int c = 1; c < 4; ++c)
            m_target.SetColKey(c, m_source.ColKey(c));
        m_label.hide();
        m_progress.hide();
    }
    FlexGrid m_source;
    FlexGrid m_target;
    QLabel m_label{QStringLiteral("idle")};
    QProgressBar m_progress;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

TEST_F(MoveRows, TakeAllEmptiesTheSourceIntoTheTarget)
{
    // The true argument moves every row. The label and progress bar are shown during the move and
    // must end hidden and reset.
    common::MoveSelectedRows(m_source, m_target, true, &m_label, &m_progress);
    EXPECT_EQ(m_source.Rows(), 1);
    ASSERT_EQ(m_target.Rows(), 5);
    EXPECT_EQ(m_target.TextMatrix(1, 2), QStringLiteral("C1"));
    EXPECT_EQ(m_target.TextMatrix(4, 3), QStringLiteral("Name 4"));
    // All the moved rows end up highlighted in the target, with the cursor on the last one.
    EXPECT_EQ(m_target.SelectedRowList(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(m_target.Row(), 4);
    EXPECT_TRUE(m_label.isHidden());
    EXPECT_EQ(m_label.text(), QString());
    EXPECT_TRUE(m_progress.isHidden());
    EXPECT_EQ(m_progress.value(), m_progress.minimum());
}

TEST_F(MoveRows, HighlightedRowsMoveAndTheRestStays)
{
    m_source.Select(2, 1, 3, 1);
    // The false argument moves only the highlighted rows 2 and 3. The label and progress bar may
    // be null.
    common::MoveSelectedRows(m_source, m_target, false, nullptr, nullptr);
    ASSERT_EQ(m_source.Rows(), 3);
    // Source rows 1 and 4 remain, so former row 4 moves up to row 2.
    EXPECT_EQ(m_source.TextMatrix(2, 2), QStringLiteral("C4"));
    ASSERT_EQ(m_target.Rows(), 3);
    EXPECT_EQ(m_target.TextMatrix(2, 2), QStringLiteral("C3"));
}

TEST_F(MoveRows, DifferentKeysChangeNothing)
{
    // One differing key makes the call a no-op: no rows move, and the label keeps its text.
    m_target.SetColKey(3, QStringLiteral("Other"));
    common::MoveSelectedRows(m_source, m_target, true, &m_label, &m_progress);
    EXPECT_EQ(m_source.Rows(), 5);
    EXPECT_EQ(m_target.Rows(), 1);
    EXPECT_EQ(m_label.text(), QStringLiteral("idle"));
    EXPECT_TRUE(m_progress.isHidden());
}

} // namespace
