/*
 * A QTableView over its own GridModel that speaks in grid coordinates, where fixed rows and
 * columns come first and row 0 holds the captions, and converts them to view sections by
 * subtracting FixedRows() and FixedCols(). Binding a recordset keeps each known column's width by
 * matching column keys, and fits new columns to caption and sampled rows. Ordering runs through a
 * RowSorter, which waits while the model is still reading, and highlighted rows survive each
 * reorder. A context menu and keys copy rows or keys and filter to ticked rows, and mouse events
 * from cells, row numbers and header are reported alike. m_fits, m_designWidths and the sort and
 * tick flags are shared state that binding and Clear() reset.
 */
#include "flexgrid/flexgrid.h"

#include "flexgrid/gridcelldelegate.h"
#include "flexgrid/rowsorter.h"
#include "forms/hourglass.h"
#include "forms/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace flexgrid {

// setModel must run before the header calls below, which act on the sections the model supplies.
FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited in place; text reaches the model through the grid's own setters.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item scrolling makes each scroll bar step one shown row or column, which SetTopRow and
    // SetLeftCol rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(forms::TwipsToPixelsY(250));
    verticalHeader()->setMinimumWidth(forms::TwipsToPixelsX(kRowHeaderWidthTwips));
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // The corner cell is a button that highlights every row; accessibility tools say so.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->setAccessibleName(QStringLiteral("全选"));

    // The model's hide signals go to the view unchanged, so they carry view sections, not grid
    // coordinates.
    connect(m_model, &GridModel::rowHiddenChanged, this, [this](int row, bool hidden) { setRowHidden(row, hidden); });
    connect(m_model, &GridModel::colHiddenChanged, this,
            [this](int col, bool hidden) { setColumnHidden(col, hidden); });
    connect(m_model, &GridModel::hiddenStateReset, this, &FlexGrid::reapplyHidden);

    // A column fitted by the grid follows its caption: the header named after the field at
    // binding is then given its caption, which must show whole. The same caption given again
    // after a new search keeps the width (columns do not jump while the user types), unless
    // the column was fitted when there were no rows to measure. A width set by the user or
    // the component stays as set.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation != Qt::Horizontal)
                    return;
                // first is clamped at 0 and the loop stops at m_fits' size, so sections with no
                // fit record are skipped; section s is grid column s + FixedCols().
                for (int section = std::max(first, 0); section <= last && section < int(m_fits.size()); ++section)
                    if (fitIsStale(section + FixedCols()))
                        fitColumn(section + FixedCols());
            });
    // Only a resize that fitSection did not make (m_fitting false) drops the fit, so a user's drag
    // or a set width stops later captions from refitting the column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (!m_fitting && section >= 0 && section < int(m_fits.size()))
            m_fits[size_t(section)].reset();
    });

    // A header click orders the rows; the sort indicator is where the order is asked for.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 means no sorted column: rows stay in the statement's order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The sorter hands back row ids in their new order plus, optionally, each id's new place;
    // applyRowOrder takes both.
    m_sorter = new RowSorter(
        m_model,
        [this](std::vector<int> ids, std::vector<int> placeOf) { applyRowOrder(std::move(ids), std::move(placeOf)); },
        this);
    // Lets listeners see the state move from Sorting on.
    connect(m_sorter, &RowSorter::finished, this, &FlexGrid::sortStateChanged);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &FlexGrid::onSortIndicatorChanged);
    connect(m_model, &GridModel::readEnded, this, [this] {
        // The flag is cleared before sorting, so one finished read starts at most one sort.
        if (std::exchange(m_sortPending, false))
            startSort();
    });
    // Rows that arrive while only the ticked rows are shown are shown when ticked.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (!m_onlyTicked)
            return;
        const int tick = ColIndex(kTickKey);
        // first and last are view rows; shifting by FixedRows() gives grid rows. The id, not the
        // row, is recorded, so turning the filter off finds the row after any reorder.
        for (int row = first + FixedRows(); row <= last + FixedRows(); ++row)
            if (!BooleanMatrix(row, tick).value_or(false) && !RowHidden(row)) {
                SetRowHidden(row, true);
                m_hiddenByOnlyTicked.push_back(m_model->RowId(row));
            }
    });
    buildContextMenu();

    // The header row, the row numbers and the corner are parts of the grid for the mouse.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Press, release and double-click on these parts reach eventFilter first.
    verticalHeader()->viewport()->installEventFilter(this);
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

// Re-syncs the view after the model resets its hidden state: each column is set shown or hidden,
// rows are only ever hidden here, and rows are skipped altogether when the model reports none
// hidden.
void FlexGrid::reapplyHidden()
{
    for (int c = FixedCols(); c < Cols(); ++c)
        setColumnHidden(c - FixedCols(), m_model->ColHidden(c));
    if (!m_model->HasHiddenRows())
        return;
    for (int r = FixedRows(); r < Rows(); ++r)
        if (m_model->RowHidden(r))
            setRowHidden(r - FixedRows(), true);
}

void FlexGrid::SetDataSource(const ado::RecordsetPtr& recordset)
{
    // A new search binds the same fields again: each column keeps the width it had (one the
    // user widened stays wide); a column new to the grid gets a width that fits its header
    // and its first rows.
    // A field selected twice under one name is told apart by its place among the equal names.
    const auto columnNames = [this] {
        QStringList names;
        QHash<QString, int> seen;
        for (int col = FixedCols(); col < Cols(); ++col) {
            const QString name = ColKey(col).toLower();
            names << name + QLatin1Char('#') + QString::number(seen[name]++);
        }
        return names;
    };
    // What a column takes into the new binding: its pixel width, its fit record (empty once sized
    // by hand) and its design width.
    struct Kept {
        int width;
        std::optional<Fit> fit;
        int design;
    };
    QHash<QString, Kept> kept;
    const QStringList before = columnNames();
    for (int col = FixedCols(); col < Cols(); ++col) {
        const auto section = size_t(col - FixedCols());
        // The bounds checks are needed because m_fits and m_designWidths can be shorter than the
        // column count.
        kept.insert(before[int(section)], {horizontalHeader()->sectionSize(int(section)),
                                           section < m_fits.size() ? m_fits[section] : std::nullopt,
                                           section < m_designWidths.size() ? m_designWidths[section] : 0});
    }
    // A new result is shown in the statement's order, all of its rows.
    m_sorter->Cancel();
    m_sortPending = false;
    m_onlyTicked = false;
    m_hiddenByOnlyTicked.clear();
    // setChecked does not emit triggered, so SetOnlyTicked is not called here; the flags above are
    // reset directly.
    MenuAction(MenuItem::OnlyTicked)->setChecked(false);
    m_model->SetDataSource(recordset);
    // Only a weak hold is kept; paintEvent reports the rows shown after the first paint while
    // visible, and a hidden grid lets the reader go on at once.
    m_unpaintedSource.reset();
    if (recordset && recordset->ReadsOnAnotherThread()) {
        if (isVisible())
            m_unpaintedSource = recordset;
        else
            recordset->RowsShown(); // nothing to paint first
    }
    // Zero means no design width, which RestoreDefaultColumns skips.
    m_designWidths.assign(size_t(std::max(0, Cols() - FixedCols())), 0);
    const QStringList after = columnNames();
    m_fits.assign(size_t(std::max(0, Cols() - FixedCols())), std::nullopt);
    for (int col = FixedCols(); col < Cols(); ++col) {
        const auto section = size_t(col - FixedCols());
        const auto same = kept.constFind(after[int(section)]);
        // A column not seen before is fitted from scratch.
        if (same == kept.cend()) {
            fitColumn(col);
            continue;
        }
        // The old fit record is carried over, so a caption arriving later still fits it.
        m_fits[section] = same->fit;
        // A fit made while there were no rows is redone now that rows exist; otherwise the old
        // width and design width stay.
        if (fitLacksRows(col)) { // the header still has the field's name: only the rows count here
            fitColumn(col);
        } else {
            fitSection(int(section), same->width);
            m_designWidths[section] = same->design;
        }
    }
    // With any data, the first data row becomes current and highlighted.
    if (Rows() > FixedRows() && Cols() > FixedCols())
        selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_sortCol = -1;
    {
        // m_resettingSort makes onSortIndicatorChanged ignore this reset, so no sort starts; the
        // rollback restores the flag at scope end.
        const QScopedValueRollback resetting(m_resettingSort, true);
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    emit sortStateChanged();
}

int FlexGrid::fittedWidth(int col) const
{
    // Only the first 50 data rows are measured, with 12 pixels of padding.
    constexpr int kSampleRows = 50;
    constexpr int kPadding = 12;
    const QFontMetrics cellMetrics(font());
    int widest = 0;
    const int lastRow = std::min(Rows(), FixedRows() + kSampleRows);
    for (int row = FixedRows(); row < lastRow; ++row)
        widest = std::max(widest, cellMetrics.horizontalAdvance(TextMatrix(row, col)));
    // The caption is never cut: the header's own size for it (margins and all) counts in
    // full; the data only up to the cap, so one long key leaves the other columns in view.
    const int header =
        std::max(horizontalHeader()->sectionSizeHint(col - FixedCols()), HeaderTextWidth(col) + kPadding);
    // Example: widest sample 80 px gives 92; header hint 70 and caption 60 + 12 = 72; result 92
    // unless the minimum section size is larger. Sampled data is capped at kMaxFittedWidthTwips,
    // the header never.
    return std::max({std::min(widest + kPadding, forms::TwipsToPixelsX(kMaxFittedWidthTwips)), header,
                     horizontalHeader()->minimumSectionSize()});
}

void FlexGrid::fitColumn(int col)
{
    // Records the caption and whether any rows were measured; fitIsStale and fitLacksRows compare
    // against this. col must be a data column within m_fits.
    m_fits[size_t(col - FixedCols())] = Fit{TextMatrix(0, col), Rows() > FixedRows()};
    const int width = fittedWidth(col);
    fitSection(col - FixedCols(), width);
    // The fitted width becomes the one RestoreDefaultColumns returns to.
    noteDesignWidth(col - FixedCols(), width);
}

void FlexGrid::noteDesignWidth(int section, int pixels)
{
    if (section < 0)
        return;
    // Grows the list with zeros (no design width) to reach the section.
    if (size_t(section) >= m_designWidths.size())
        m_designWidths.resize(size_t(section) + 1, 0);
    m_designWidths[size_t(section)] = pixels;
}

bool FlexGrid::fitIsStale(int col) const
{
    const std::optional<Fit>& fit = m_fits[size_t(col - FixedCols())];
    // Only fitted columns go stale: when the caption differs from the one fitted or the fit lacked
    // rows that now exist.
    return fit && (fit->caption != TextMatrix(0, col) || fitLacksRows(col));
}

bool FlexGrid::fitLacksRows(int col) const
{
    const std::optional<Fit>& fit = m_fits[size_t(col - FixedCols())];
    // True when the column was fitted with no data rows and rows have since arrived.
    return fit && !fit->withRows && Rows() > FixedRows();
}

void FlexGrid::fitSection(int section, int pixels)
{
    // Marks the resize as the grid's own so the sectionResized handler keeps the fit record; the
    // rollback restores the flag after resizeSection returns.
    const QScopedValueRollback fitting(m_fitting, true);
    horizontalHeader()->resizeSection(section, pixels);
}

int FlexGrid::HeaderTextWidth(int col) const
{
    // Columns outside the grid measure 0; the header font is used, not the cell font.
    if (col < 0 || col >= Cols())
        return 0;
    return horizontalHeader()->fontMetrics().horizontalAdvance(TextMatrix(0, col));
}

// Resets sorting, the tick filter and the model like a new binding, but leaves width records as
// they are.
void FlexGrid::Clear()
{
    m_sorter->Cancel();
    m_sortPending = false;
    m_sortCol = -1;
    m_onlyTicked = false;
    m_hiddenByOnlyTicked.clear();
    MenuAction(MenuItem::OnlyTicked)->setChecked(false);
    m_model->Clear();
    {
        const QScopedValueRollback resetting(m_resettingSort, true);
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    emit sortStateChanged();
}

// --- current cell and selection -----------------------------------------------------------

int FlexGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // -1 when there is no current cell; otherwise the grid row.
    return current.isValid() ? current.row() + FixedRows() : -1;
}

int FlexGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + FixedCols() : -1;
}

void FlexGrid::SetRow(int row)
{
    if (row < FixedRows() || row >= Rows() || Cols() <= FixedCols())
        return;
    // Keeps the current column, or the first data column when there is none (Col() gives -1).
    const int col = std::max(Col(), FixedCols());
    selectionModel()->setCurrentIndex(m_model->index(row - FixedRows(), col - FixedCols()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FlexGrid::SetCol(int col)
{
    if (col < FixedCols() || col >= Cols() || Rows() <= FixedRows())
        return;
    const int row = std::max(Row(), FixedRows());
    // NoUpdate moves the current cell without touching the highlighted rows.
    selectionModel()->setCurrentIndex(m_model->index(row - FixedRows(), col - FixedCols()),
                                      QItemSelectionModel::NoUpdate);
}

bool FlexGrid::IsSelected(int row) const
{
    if (row < FixedRows() || row >= Rows())
        return false;
    // Asks whether the whole view row is selected, under the model's root.
    return selectionModel()->isRowSelected(row - FixedRows(), {});
}

std::vector<int> FlexGrid::SelectedRowList() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r + FixedRows());
    // Selection ranges can overlap, so rows are sorted and duplicates dropped: ascending grid
    // rows, each once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int FlexGrid::SelectedRows() const { return int(SelectedRowList().size()); }

void FlexGrid::Select(int row1, int col1, int row2, int col2)
{
    const int lastRow = Rows() - 1;
    const int lastCol = Cols() - 1;
    if (lastRow < FixedRows() || lastCol < FixedCols())
        return;
    // Corners outside the data area are clamped to it, e.g. Select(0, 0, 99, 99) on a grid of 10
    // rows with one fixed row selects view rows 0 to 8.
    auto clampRow = [&](int r) { return std::clamp(r, FixedRows(), lastRow) - FixedRows(); };
    auto clampCol = [&](int c) { return std::clamp(c, FixedCols(), lastCol) - FixedCols(); };
    const QModelIndex a = m_model->index(clampRow(std::min(row1, row2)), clampCol(std::min(col1, col2)));
    const QModelIndex b = m_model->index(clampRow(std::max(row1, row2)), clampCol(std::max(col1, col2)));
    // The current cell goes to the first corner given, before the selection is replaced by whole
    // rows spanning both corners.
    selectionModel()->setCurrentIndex(m_model->index(clampRow(row1), clampCol(col1)), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- geometry ----------------------------------------------------------------------------

QRect FlexGrid::currentCellRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    // visualRect is in viewport coordinates; adding the viewport's offset gives the grid widget's
    // coordinates.
    return visualRect(current).translated(viewport()->pos());
}

// The geometry getters report twips through the forms conversions.
int FlexGrid::CellTop() const { return forms::PixelsToTwipsY(currentCellRect().top()); }
int FlexGrid::CellLeft() const { return forms::PixelsToTwipsX(currentCellRect().left()); }
int FlexGrid::CellHeight() const { return forms::PixelsToTwipsY(currentCellRect().height()); }
int FlexGrid::CellWidth() const { return forms::PixelsToTwipsX(currentCellRect().width()); }
int FlexGrid::GridHeight() const { return forms::PixelsToTwipsY(height()); }
int FlexGrid::GridWidth() const { return forms::PixelsToTwipsX(width()); }

int FlexGrid::ColWidth(int col) const
{
    // Column 0 stands for the row-number column, measured as the vertical header's width; other
    // non-data columns report 0.
    if (col == 0)
        return forms::PixelsToTwipsX(verticalHeader()->width());
    if (col < FixedCols() || col >= Cols())
        return 0;
    return forms::PixelsToTwipsX(horizontalHeader()->sectionSize(col - FixedCols()));
}

void FlexGrid::SetColWidth(int col, int twips)
{
    if (col == 0) {
        // Column 0 fixes the row-number column's width instead of a section.
        verticalHeader()->setFixedWidth(forms::TwipsToPixelsX(twips));
        return;
    }
    if (col < FixedCols() || col >= Cols())
        return;
    // A width set this way drops the fit record, so later captions no longer refit the column, and
    // becomes its design width.
    if (size_t(col - FixedCols()) < m_fits.size())
        m_fits[size_t(col - FixedCols())].reset();
    horizontalHeader()->resizeSection(col - FixedCols(), forms::TwipsToPixelsX(twips));
    noteDesignWidth(col - FixedCols(), forms::TwipsToPixelsX(twips));
}

int FlexGrid::RowHeight(int row) const
{
    if (row == 0)
        return forms::PixelsToTwipsY(horizontalHeader()->height());
    if (row < FixedRows() || row >= Rows())
        return 0;
    return forms::PixelsToTwipsY(rowHeight(row - FixedRows()));
}

bool FlexGrid::RowIsVisible(int row) const
{
    // Fixed rows count as visible; hidden or out-of-range data rows do not.
    if (row < FixedRows() || row >= Rows() || RowHidden(row))
        return row >= 0 && row < FixedRows();
    const int y = rowViewportPosition(row - FixedRows());
    // A row counts even when only partly inside the viewport.
    return y + rowHeight(row - FixedRows()) > 0 && y < viewport()->height();
}

bool FlexGrid::ColIsVisible(int col) const
{
    if (col < FixedCols() || col >= Cols() || ColHidden(col))
        return col >= 0 && col < FixedCols();
    const int x = columnViewportPosition(col - FixedCols());
    return x + columnWidth(col - FixedCols()) > 0 && x < viewport()->width();
}

int FlexGrid::TopRow() const
{
    const int row = rowAt(0);
    // rowAt gives -1 on an empty view, reported as the first data row.
    return row < 0 ? FixedRows() : row + FixedRows();
}

void FlexGrid::SetTopRow(int row)
{
    if (row < FixedRows() || row >= Rows())
        return;
    // Per-item scrolling counts the rows that are shown.
    int value = row - FixedRows();
    // Example: with one fixed row, asking for row 5 while row 3 is hidden gives scroll value 5 - 1
    // - 1 = 3.
    for (int r = FixedRows(); r < row; ++r)
        if (RowHidden(r))
            --value;
    verticalScrollBar()->setValue(value);
}

int FlexGrid::LeftCol() const
{
    const int col = columnAt(0);
    return col < 0 ? FixedCols() : col + FixedCols();
}

void FlexGrid::SetLeftCol(int col)
{
    if (col < FixedCols() || col >= Cols())
        return;
    int value = col - FixedCols();
    // Hidden columns before the target are not counted, as for rows in SetTopRow.
    for (int c = FixedCols(); c < col; ++c)
        if (ColHidden(c))
            --value;
    horizontalScrollBar()->setValue(value);
}

// --- copy between grids --------------------------------------------------------------------

void FlexGrid::CopySelectedRowsTo(FlexGrid& target) const
{
    const int startRow = target.Row();
    const int startCol = target.Col();
    // Pastes into the target from its current cell down and right; nothing happens when the target
    // has no current data cell.
    if (startRow < target.FixedRows() || startCol < target.FixedCols())
        return;
    const bool redraw = target.Redraw();
    target.SetRedraw(false);
    int to = startRow;
    for (int row : SelectedRowList()) {
        // Rows past the target's last row are dropped, as are columns past its last column.
        if (to >= target.Rows())
            break;
        for (int col = FixedCols(); col < Cols() && startCol + col - FixedCols() < target.Cols(); ++col)
            target.SetTextMatrix(to, startCol + col - FixedCols(), TextMatrix(row, col));
        ++to;
    }
    // The target's earlier redraw state is put back, not forced on.
    target.SetRedraw(redraw);
}

// --- ordering ------------------------------------------------------------------------------

FlexGrid::SortState FlexGrid::GetSortState() const
{
    // A sort waiting for the read to end is reported before a running one.
    if (m_sortPending)
        return SortState::Pending;
    if (m_sorter->IsRunning())
        return SortState::Sorting;
    return m_sortCol >= 0 ? SortState::Sorted : SortState::None;
}

int FlexGrid::SortColumn() const { return m_sortCol; }

Qt::SortOrder FlexGrid::SortOrder() const { return m_sortOrder; }

void FlexGrid::SortBy(int col, Qt::SortOrder order)
{
    // Goes through the header's indicator so onSortIndicatorChanged does the work; a non-data
    // column means statement order.
    horizontalHeader()->setSortIndicator(col >= FixedCols() && col < Cols() ? col - FixedCols() : -1, order);
}

void FlexGrid::onSortIndicatorChanged(int section, Qt::SortOrder order)
{
    // Ignores resets made by SetDataSource and Clear.
    if (m_resettingSort)
        return;
    m_sortCol = section >= 0 && section < Cols() - FixedCols() ? section + FixedCols() : -1;
    m_sortOrder = order;
    // While the model is still reading, rows that arrive would land unordered, so the sort waits
    // for readEnded.
    if (m_sortCol >= 0 && m_model->IsReading()) {
        // The rows still to come would land unordered: the order is made once they are in.
        m_sorter->Cancel();
        m_sortPending = true;
        emit sortStateChanged();
        return;
    }
    m_sortPending = false;
    startSort();
}

void FlexGrid::startSort()
{
    // A running sort is cancelled before either a new sort or the return to statement order.
    m_sorter->Cancel();
    if (m_sortCol >= FixedCols() && m_sortCol < Cols())
        m_sorter->Start(m_sortCol, m_sortOrder);
    else if (!m_model->InStatementOrder())
        applyRowOrder(m_model->StatementOrder());
    emit sortStateChanged();
}

void FlexGrid::applyRowOrder(std::vector<int> ids, std::vector<int> placeOf)
{
    // The highlighted rows stay highlighted. They are taken out of the selection model
    // first and put back as ranges: left in it, every highlighted row would be kept as a
    // persistent index of its own while the rows move.
    std::vector<int> highlighted;
    for (int row : SelectedRowList())
        highlighted.push_back(m_model->RowId(row));
    if (!highlighted.empty())
        selectionModel()->select(QItemSelection(), QItemSelectionModel::Clear);
    // placeOf maps a row id to its new place; when the sorter gave none it is derived from ids.
    if (placeOf.empty())
        placeOf = GridModel::PlacesOf(ids);
    // Highlighted rows are held as ids before the reorder and as new places after; an unknown id
    // becomes -1.
    for (int& id : highlighted) // from here on, the new place
        id = id >= 0 && size_t(id) < placeOf.size() ? placeOf[size_t(id)] : -1;
    m_model->SetRowOrder(std::move(ids), std::move(placeOf));
    if (!highlighted.empty()) {
        std::sort(highlighted.begin(), highlighted.end());
        QItemSelection selection;
        const int lastCol = m_model->columnCount() - 1;
        // Sorted places are merged into runs: places 7, 3, 4, 5, 9 become ranges 3 to 5, 7 and 9,
        // one selection range each.
        for (size_t i = 0; i < highlighted.size();) {
            size_t end = i;
            while (end + 1 < highlighted.size() && highlighted[end + 1] == highlighted[end] + 1)
                ++end;
            if (highlighted[i] >= 0)
                selection.select(m_model->index(highlighted[i], 0), m_model->index(highlighted[end], lastCol));
            i = end + 1;
        }
        selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

// --- copying and the context menu ------------------------------------------------------------

std::vector<int> FlexGrid::shownColumns() const
{
    std::vector<int> cols;
    const QHeaderView* header = horizontalHeader();
    // Walks visual order, so columns the user dragged are copied where they are shown; hidden
    // columns are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (section >= 0 && !ColHidden(section + FixedCols()))
            cols.push_back(section + FixedCols());
    }
    return cols;
}

namespace {

// A cell as a spreadsheet takes it: no tab or line break inside, no trailing blanks.
QString pastable(QString text)
{
    // Example: "a\tb  " becomes "a b".
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QString FlexGrid::CopyText() const
{
    const std::vector<int> cols = shownColumns();
    QString text;
    const auto line = [&](int row) {
        QStringList cells;
        for (int col : cols)
            cells << pastable(TextMatrix(row, col));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    // Row 0 adds the captions as the first line; then each selected shown row follows,
    // tab-separated, each line ending in a newline.
    line(0);
    for (int row : SelectedRowList())
        if (!RowHidden(row))
            line(row);
    return text;
}

QString FlexGrid::CopyKeysText() const
{
    const int tick = ColIndex(kTickKey);
    // The key column is m_keyColumn when it names a column, else the first shown column that is
    // not the tick column.
    int keyCol = m_keyColumn.isEmpty() ? -1 : ColIndex(m_keyColumn);
    if (keyCol < 0)
        for (int col : shownColumns())
            if (col != tick) {
                keyCol = col;
                break;
            }
    if (keyCol < 0)
        return {};
    std::vector<int> rows;
    // Ticked rows win; the selection is used only when no row is ticked.
    if (tick >= FixedCols())
        for (int row = FixedRows(); row < Rows(); ++row)
            if (BooleanMatrix(row, tick).value_or(false))
                rows.push_back(row);
    if (rows.empty())
        rows = SelectedRowList();
    QStringList keys;
    QSet<QString> seen;
    for (int row : rows) {
        const QString key = pastable(TextMatrix(row, keyCol)).trimmed();
        // Repeated keys are dropped, keeping the first occurrence's order.
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    // Empty when no keys; otherwise one key per line with a trailing newline.
    return keys.isEmpty() ? QString() : keys.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Indexes m_menuActions by the item's value, so each MenuItem value must match its action's place
// in the add calls of buildContextMenu.
QAction* FlexGrid::MenuAction(MenuItem item) const { return m_menuActions[size_t(item)]; }

void FlexGrid::buildContextMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("gridMenu"));
    const auto add = [this](const QString& text, const char* name) {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        m_menuActions.push_back(action);
        return action;
    };
    QAction* copy = add(QStringLiteral("复制"), "mnuCopy");
    // Qt::WidgetShortcut on a menu action never fires from the grid; keyPressEvent handles the
    // copy key itself.
    copy->setShortcut(QKeySequence::Copy); // shown in the menu; the grid itself takes the key
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(CopyText()); });
    connect(add(QStringLiteral("复制单号"), "mnuCopyKeys"), &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(CopyKeysText()); });
    m_menu->addSeparator();
    connect(add(QStringLiteral("全部勾选"), "mnuTickAll"), &QAction::triggered, this,
            [this] { emit tickAllRequested(true); });
    connect(add(QStringLiteral("全部取消"), "mnuUntickAll"), &QAction::triggered, this,
            [this] { emit tickAllRequested(false); });
    QAction* onlyTicked = add(QStringLiteral("只显示已勾选"), "mnuOnlyTicked");
    onlyTicked->setCheckable(true);
    connect(onlyTicked, &QAction::triggered, this, &FlexGrid::SetOnlyTicked);
    m_menu->addSeparator();
    connect(add(QStringLiteral("恢复默认列宽"), "mnuDefaultColumns"), &QAction::triggered, this,
            &FlexGrid::RestoreDefaultColumns);
    // Enabled states are worked out each time the menu opens; the filter stays enabled while on so
    // it can be turned off even without ticks.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const bool rows = Rows() > FixedRows();
        const bool ticks = rows && ColIndex(kTickKey) >= FixedCols() && isEnabled();
        MenuAction(MenuItem::TickAll)->setEnabled(ticks);
        MenuAction(MenuItem::UntickAll)->setEnabled(ticks);
        MenuAction(MenuItem::OnlyTicked)->setEnabled(ticks || m_onlyTicked);
        MenuAction(MenuItem::CopyKeys)->setEnabled(rows);
    });
}

void FlexGrid::showContextMenu(const QPoint& globalPos)
{
    // A second request while the menu is open is ignored.
    if (!m_menu->isVisible())
        m_menu->popup(globalPos);
}

void FlexGrid::SetOnlyTicked(bool on)
{
    // The check mark is synced even when the state does not change.
    MenuAction(MenuItem::OnlyTicked)->setChecked(on);
    if (on == m_onlyTicked)
        return;
    m_onlyTicked = on;
    forms::HourglassGuard hourglass;
    const std::vector<int> ids = m_model->RowOrder();
    // Only rows shown and not ticked are hidden and recorded, so rows hidden for other reasons are
    // not shown again when the filter is turned off.
    if (on) {
        const int tick = ColIndex(kTickKey);
        for (int row = FixedRows(); row < Rows(); ++row)
            if (!RowHidden(row) && !BooleanMatrix(row, tick).value_or(false)) {
                SetRowHidden(row, true);
                m_hiddenByOnlyTicked.push_back(ids[size_t(row - FixedRows())]);
            }
        return;
    }
    // A flag per row id up to the largest id: ids [4, 0, 2] with recorded id 2 unhides the row at
    // place 2, grid row 2 + FixedRows().
    std::vector<bool> hidden(ids.empty() ? 0 : size_t(*std::max_element(ids.begin(), ids.end())) + 1);
    for (int id : std::exchange(m_hiddenByOnlyTicked, {}))
        if (size_t(id) < hidden.size())
            hidden[size_t(id)] = true;
    for (size_t place = 0; place < ids.size(); ++place)
        if (hidden[size_t(ids[place])])
            SetRowHidden(int(place) + FixedRows(), false);
    // Keeps the current row in view once rows reappear above it.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void FlexGrid::RestoreDefaultColumns()
{
    QHeaderView* header = horizontalHeader();
    // Moves each logical section back to its own visual place, undoing user drags.
    for (int section = 0; section < header->count(); ++section)
        if (header->visualIndex(section) != section)
            header->moveSection(header->visualIndex(section), section);
    // Sections without a design width (0) keep their current width.
    for (int section = 0; section < header->count() && size_t(section) < m_designWidths.size(); ++section)
        if (m_designWidths[size_t(section)] > 0)
            fitSection(section, m_designWidths[size_t(section)]);
    emit defaultColumnsRequested();
}

// --- events ------------------------------------------------------------------------------

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // An installed key filter sees every key first and can swallow it.
    if (m_keyFilter && m_keyFilter(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(CopyText());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QRect row = currentRowRect();
        // The menu opens below the current row, 16 pixels in, or at the viewport's corner when
        // there is no current row.
        const QPoint at = row.isEmpty() ? viewport()->rect().topLeft() : QPoint(row.left() + 16, row.bottom());
        showContextMenu(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    // Remembers whether the press was on a cell, for dataRowsReleased.
    m_pressOnDataRow = indexAt(event->position().toPoint()).isValid();
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const bool onDataRow = indexAt(event->position().toPoint()).isValid();
    // The flag is cleared on every release, so a release counts with one press only.
    const bool pressedOnDataRow = std::exchange(m_pressOnDataRow, false);
    QTableView::mouseReleaseEvent(event);
    // Every release is reported; dataRowsReleased only when both press and release fell on cells.
    emit mouseReleased(event->button(), event->modifiers());
    if (onDataRow && pressedOnDataRow)
        emit dataRowsReleased(event->button(), event->modifiers());
}

void FlexGrid::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click also counts as a press for the release that follows.
    m_pressOnDataRow = indexAt(event->position().toPoint()).isValid();
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Reports the grid row, or -1 off the cells.
    emit doubleClickedRow(index.isValid() ? index.row() + FixedRows() : -1);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a row number is a press on its data row; on the header row or the corner
    // (a caption, a column border) it is not.
    const auto rowNumberAt = [this](const QPoint& at) {
        const int section = verticalHeader()->logicalIndexAt(at);
        return section >= 0 && section < Rows() - FixedRows() ? section : -1;
    };
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && !m_redispatching) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Set for a press on any watched part, true only on an existing row number.
        m_pressOnDataRow = watched == verticalHeader()->viewport() && rowNumberAt(at) >= 0;
    }
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // Presses go on as usual; m_redispatching also lets the resent event below pass through
    // untouched.
    if ((!release && !doubleClick) || m_redispatching)
        return QTableView::eventFilter(watched, event);
    // The part handles the event first (a row number highlights its row, the corner every
    // row), then the grid reports it, as it does for its cells.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::MouseButton button = mouse->button();
    const Qt::KeyboardModifiers modifiers = mouse->modifiers();
    const QPoint at = mouse->position().toPoint();
    bool onBorder = false;
    {
        // The event is resent to its part with the filter bypassed, so the part acts first; a
        // temporary connection notes a column-border double-click.
        const QScopedValueRollback redispatching(m_redispatching, true);
        // A double-click on a column border fits that column (the view's own answer to it)
        // and is no double-click on the grid.
        const QMetaObject::Connection border = connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked,
                                                       this, [&onBorder] { onBorder = true; });
        QCoreApplication::sendEvent(watched, event);
        disconnect(border);
    }
    if (onBorder)
        return true;
    if (release) {
        const bool pressedOnDataRow = std::exchange(m_pressOnDataRow, false);
        emit mouseReleased(button, modifiers);
        if (pressedOnDataRow && watched == verticalHeader()->viewport() && rowNumberAt(at) >= 0)
            emit dataRowsReleased(button, modifiers);
    } else {
        // A double-click on a row number reports its grid row; on the header row or corner, -1.
        const int section = watched == verticalHeader()->viewport() ? verticalHeader()->logicalIndexAt(at) : -1;
        emit doubleClickedRow(section >= 0 ? section + FixedRows() : -1);
    }
    // The event was already delivered by sendEvent, so it is stopped here.
    return true;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The frame painted in paintEvent spans the whole row, so the whole viewport is repainted.
    viewport()->update(); // the focus frame spans the whole row
    // Grid coordinates, or -1 for both when there is no current cell.
    emit currentCellChanged(current.isValid() ? current.row() + FixedRows() : -1,
                            current.isValid() ? current.column() + FixedCols() : -1);
}

// The current row's place in the viewport, across the shown columns; empty when there is none.
QRect FlexGrid::currentRowRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || isRowHidden(current.row()))
        return {};
    // The header length minus its scroll offset is the last column's right edge in the viewport,
    // capped at the viewport's width.
    const int right = std::min(viewport()->width(), horizontalHeader()->length() - horizontalHeader()->offset());
    return QRect(0, rowViewportPosition(current.row()), right, rowHeight(current.row()))
        .intersected(viewport()->rect());
}

// While the grid has the keyboard, its current row is framed two pixels wide in the
// highlight colour, so that a keyboard user sees at once where Space and the arrow keys act;
// the style's own mark is a faint dotted box in one cell.
void FlexGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The first rows of a result are painted: its reader reads on once this paint has gone
    // to the screen (the window's backing store is flushed after the paint, before the
    // event loop's next turn).
    if (const ado::RecordsetPtr painted = m_unpaintedSource.lock()) {
        // Reset first, so each binding reports its painted rows once.
        m_unpaintedSource.reset();
        // Deferred to the event loop's next turn, after the paint reaches the screen; the weak
        // pointer skips a recordset gone by then.
        QTimer::singleShot(0, this, [source = std::weak_ptr<ado::Recordset>(painted)] {
            if (const ado::RecordsetPtr rows = source.lock())
                rows->RowsShown();
        });
    }
    const QRect row = currentRowRect();
    if (!hasFocus() || row.isEmpty())
        return;
    QPainter painter(viewport());
    // The active highlight colour darkened to 140 percent.
    const QColor color = palette().color(QPalette::Active, QPalette::Highlight).darker(140);
    constexpr int w = kFocusFrameWidth;
    // Four strips of w pixels along the inside of the row's top, bottom, left and right edges.
    painter.fillRect(QRect(row.left(), row.top(), row.width(), w), color);
    painter.fillRect(QRect(row.left(), row.bottom() - w + 1, row.width(), w), color);
    painter.fillRect(QRect(row.left(), row.top(), w, row.height()), color);
    painter.fillRect(QRect(row.right() - w + 1, row.top(), w, row.height()), color);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Repaints so the row frame appears when focus arrives.
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Repaints so the row frame goes when focus leaves.
    viewport()->update();
}

} // namespace flexgrid
