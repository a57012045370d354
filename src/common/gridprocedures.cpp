/*
 * Helpers for selection grids: naming the tick column, ticking rows, moving the cursor past hidden
 * lines, scrolling the current cell into view and moving highlighted rows to another grid. Batch
 * changes run under RedrawPause so the grid repaints once afterwards. A tick is stored as the text
 * "True" or "False", and the whole row's data columns get the matching fore colour.
 * MoveSelectedRows copies rows first, then blanks their first data column and removes every blank
 * row in one call, showing status and progress meanwhile.
 */
#include "common/gridprocedures.h"

#include "flexgrid/flexgrid.h"
#include "forms/hourglass.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

namespace common {

namespace {

// Turns redraw off for a batch of cell changes and restores it on every way out.
class RedrawPause {
public:
    // The previous Redraw setting is kept so that nested pauses restore the outer state instead of
    // forcing redraw on.
    explicit RedrawPause(flexgrid::FlexGrid& grid) : m_grid(grid), m_was(grid.Redraw()) { grid.SetRedraw(false); }
    ~RedrawPause() { m_grid.SetRedraw(m_was); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    flexgrid::FlexGrid& m_grid;
    bool m_was;
};

void setTick(flexgrid::FlexGrid& grid, int row, int tickColumn, bool on)
{
    // Text and colour change together, so a row's colour always agrees with its tick.
    grid.SetTextMatrix(row, tickColumn, on ? QStringLiteral("True") : QStringLiteral("False"));
    grid.SetCellForeColor(row, grid.FixedCols(), row, grid.Cols() - 1, on ? kTickedColor : kUntickedColor);
}

} // namespace

int HeadTickColumn(flexgrid::FlexGrid& grid)
{
    // Returns ColIndex's result unchanged; a negative index leaves the header alone.
    const int tickColumn = grid.ColIndex(flexgrid::kTickKey);
    if (tickColumn >= 0) {
        grid.SetTextMatrix(0, tickColumn, QStringLiteral("选择"));
        grid.SetColWidth(tickColumn, 500);
    }
    return tickColumn;
}

void ToggleGridSelection(flexgrid::FlexGrid& grid, int tickColumn, bool allRows, bool value)
{
    // Nothing happens when there are no data rows or no tick column.
    if (grid.FixedRows() >= grid.Rows() || tickColumn < 0)
        return;
    RedrawPause pause(grid);
    if (!allRows) {
        // Only highlighted rows change; walking the highlighted list in row order gives the
        // same result as testing every row, without touching the others.
        for (int row : grid.SelectedRowList()) {
            // A cell that cannot be read as a boolean stops the walk, and the rows before it stay
            // flipped.
            const auto tick = grid.BooleanMatrix(row, tickColumn);
            if (!tick)
                return;
            // In this mode each highlighted row is flipped, and `value` is not used.
            setTick(grid, row, tickColumn, !*tick);
        }
        return;
    }
    // Every data row gets the same tick and colour: two range operations instead of a
    // million single-cell ones.
    const int last = grid.Rows() - 1;
    // With allRows, `value` sets every tick at once.
    grid.SetCellText(grid.FixedRows(), tickColumn, last, tickColumn,
                     value ? QStringLiteral("True") : QStringLiteral("False"));
    grid.SetCellForeColor(grid.FixedRows(), grid.FixedCols(), last, grid.Cols() - 1,
                          value ? kTickedColor : kUntickedColor);
}

namespace {

// Where a cursor move along one axis lands: from current + step (raised to the first data
// line), the first line that is not hidden, walking on in the step's direction; -1 when
// the walk leaves the data lines first.
template <typename IsHidden>
int landingLine(int current, int step, int first, int count, IsHidden isHidden)
{
    // For example, current 5, step -1, first 1 with row 4 hidden lands on 3. Step 1 from fixed row
    // 0 starts at 1 because of the max.
    const int direction = step < 0 ? -1 : 1;
    for (int target = std::max(current + step, first); target >= first && target < count; target += direction)
        if (!isHidden(target))
            return target;
    return -1;
}

} // namespace

void MoveGridCursor(flexgrid::FlexGrid& grid, int rowStep, int colStep)
{
    if (rowStep == 0 && colStep == 0)
        return;
    // Rows and columns move independently; a walk that finds no visible line leaves that axis
    // where it was.
    if (rowStep != 0 && grid.Rows() > grid.FixedRows()) {
        const int row = landingLine(grid.Row(), rowStep, grid.FixedRows(), grid.Rows(),
                                    [&grid](int r) { return grid.RowHidden(r); });
        if (row >= 0)
            grid.SetRow(row);
    }
    if (colStep != 0 && grid.Cols() > grid.FixedCols()) {
        const int col = landingLine(grid.Col(), colStep, grid.FixedCols(), grid.Cols(),
                                    [&grid](int c) { return grid.ColHidden(c); });
        if (col >= 0)
            grid.SetCol(col);
    }
    KeepCellVisible(grid);
}

void KeepCellVisible(flexgrid::FlexGrid& grid)
{
    // Scrolls by one row or column per call, which is enough after a single-step move.
    if (grid.CellTop() + grid.CellHeight() > grid.GridHeight() || !grid.RowIsVisible(grid.Row()))
        grid.SetTopRow(grid.TopRow() + 1);
    if (grid.CellLeft() + grid.CellWidth() > grid.GridWidth() || !grid.ColIsVisible(grid.Col()))
        grid.SetLeftCol(grid.LeftCol() + 1);
}

void MoveSelectedRows(flexgrid::FlexGrid& source, flexgrid::FlexGrid& target, bool takeAll, QLabel* statusLabel,
                      QProgressBar* progressBar)
{
    // No data rows or columns means nothing to move.
    if (source.Rows() <= source.FixedRows() || source.Cols() <= source.FixedCols())
        return;
    // Each source data column must have the same key at the same index in the target; the target
    // may have extra columns after them.
    for (int col = source.FixedCols(); col < source.Cols(); ++col)
        if (col >= target.Cols() || source.ColKey(col) != target.ColKey(col))
            return;

    const int rememberedRow = source.Row();
    const int targetRows = target.Rows();
    if (statusLabel) {
        statusLabel->setText(QStringLiteral("处理中..."));
        statusLabel->show();
    }
    if (progressBar) {
        progressBar->setMaximum(source.Rows());
        progressBar->setMinimum(source.FixedRows());
        progressBar->setValue(source.FixedRows());
        progressBar->show();
    }
    {
        // The hourglass ends at the close of this block, before the status label is cleared.
        // DoEvents lets the label and bar paint before the work starts.
        forms::HourglassGuard hourglass;
        forms::DoEvents();

        if (takeAll)
            source.Select(source.FixedRows(), source.FixedCols(), source.Rows() - 1, source.Cols() - 1);
        const std::vector<int> highlighted = source.SelectedRowList();
        if (!highlighted.empty()) {
            // The target grows by the highlighted count, and copying starts at its old end row.
            target.SetRows(targetRows + int(highlighted.size()));
            target.SetRow(targetRows);
            target.SetCol(target.FixedCols());
            source.CopySelectedRowsTo(target);

            const int firstCol = source.FixedCols();
            {
                // A blank first data column marks a moved row for removal.
                RedrawPause pause(source);
                for (int row : highlighted)
                    source.SetTextMatrix(row, firstCol, QString());
            }
            // The walk: every row whose first data column is blank goes, in one removal.
            std::vector<int> blank;
            // Rows that were already blank in the first data column are removed too, not only the
            // moved ones. The progress bar steps once per row, capped at its maximum.
            for (int row = source.FixedRows(); row < source.Rows(); ++row) {
                if (source.TextMatrix(row, firstCol).trimmed().isEmpty())
                    blank.push_back(row);
                if (progressBar)
                    progressBar->setValue(std::min(progressBar->value() + 1, progressBar->maximum()));
            }
            source.RemoveItems(std::move(blank));

            // If the remembered row no longer exists, the cursor goes to the last row: remembered
            // 10 with 8 rows left gives row 7.
            if (rememberedRow >= source.FixedRows() && rememberedRow < source.Rows())
                source.SetRow(rememberedRow);
            else if (source.Rows() > source.FixedRows())
                source.SetRow(source.Rows() - 1);
            // Highlights the rows just appended to the target, from its last row back to the first
            // new one.
            target.Select(target.Rows() - 1, target.FixedCols(), targetRows, target.Cols() - 1);
            KeepCellVisible(source);
            KeepCellVisible(target);
        }
    }
    if (statusLabel) {
        statusLabel->clear();
        statusLabel->hide();
    }
    if (progressBar) {
        progressBar->setValue(progressBar->minimum());
        progressBar->hide();
    }
}

} // namespace common
