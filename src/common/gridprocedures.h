#pragma once

class QLabel;
class QProgressBar;

namespace flexgrid {
class FlexGrid;
}

// The procedures every selection grid shares. GUI thread only; none keeps state.
namespace common {

/// The tick colours: red (255) for ticked rows, black (0) for the others; 24-bit RGB with
/// red in the low byte.
inline constexpr unsigned kTickedColor = 255;
inline constexpr unsigned kUntickedColor = 0;

/// Flips the tick of every highlighted data row (allRows false), or sets every data row's
/// tick to value (allRows true), and colours each changed row red when ticked, black when
/// not, from the first data column to the last column. tickColumn is the grid column of
/// the tick column. Does nothing without data rows or with a negative column; stops
/// silently at the first tick that does not read as a Boolean.
void ToggleGridSelection(flexgrid::FlexGrid& grid, int tickColumn, bool allRows, bool value);

/// Gives the tick column (key flexgrid::kTickKey, found without letter case) its header
/// "选择" and its width of 500 twips; returns its grid column, -1 when the grid has none.
int HeadTickColumn(flexgrid::FlexGrid& grid);

/// Moves the current cell by rowStep and colStep (-1, 0 or 1), skipping hidden rows and
/// columns; a move beyond the last row or column does nothing, a move above the first data
/// row or column lands on it. Then KeepCellVisible.
void MoveGridCursor(flexgrid::FlexGrid& grid, int rowStep, int colStep);

/// Scrolls on by one row and/or one column when the current cell has left the window.
void KeepCellVisible(flexgrid::FlexGrid& grid);

/// Moves the highlighted rows of source (all data rows when takeAll) to the end of target,
/// when both grids have the same column keys at the same indexes. The added rows end up
/// highlighted in the target with its cursor on the last of them. statusLabel shows
/// "处理中..." and progressBar the walk over the source while it runs; both may be null.
void MoveSelectedRows(flexgrid::FlexGrid& source, flexgrid::FlexGrid& target, bool takeAll, QLabel* statusLabel,
                      QProgressBar* progressBar);

} // namespace common
