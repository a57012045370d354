#include "flexgrid/flexgrid.h"

#include "flexgrid/gridcelldelegate.h"
#include "forms/twips.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

namespace flexgrid {

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
                for (int section = std::max(first, 0); section <= last && section < int(m_fits.size()); ++section)
                    if (fitIsStale(section + FixedCols()))
                        fitColumn(section + FixedCols());
            });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (!m_fitting && section >= 0 && section < int(m_fits.size()))
            m_fits[size_t(section)].reset();
    });

    // The header row, the row numbers and the corner are parts of the grid for the mouse.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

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
    struct Kept {
        int width;
        std::optional<Fit> fit;
    };
    QHash<QString, Kept> kept;
    const QStringList before = columnNames();
    for (int col = FixedCols(); col < Cols(); ++col) {
        const auto section = size_t(col - FixedCols());
        kept.insert(before[int(section)], {horizontalHeader()->sectionSize(int(section)),
                                           section < m_fits.size() ? m_fits[section] : std::nullopt});
    }
    m_model->SetDataSource(recordset);
    const QStringList after = columnNames();
    m_fits.assign(size_t(std::max(0, Cols() - FixedCols())), std::nullopt);
    for (int col = FixedCols(); col < Cols(); ++col) {
        const auto section = size_t(col - FixedCols());
        const auto same = kept.constFind(after[int(section)]);
        if (same == kept.cend()) {
            fitColumn(col);
            continue;
        }
        m_fits[section] = same->fit;
        if (fitLacksRows(col)) // the header still has the field's name: only the rows count here
            fitColumn(col);
        else
            fitSection(int(section), same->width);
    }
    if (Rows() > FixedRows() && Cols() > FixedCols())
        selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int FlexGrid::fittedWidth(int col) const
{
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
    return std::max({std::min(widest + kPadding, forms::TwipsToPixelsX(kMaxFittedWidthTwips)), header,
                     horizontalHeader()->minimumSectionSize()});
}

void FlexGrid::fitColumn(int col)
{
    m_fits[size_t(col - FixedCols())] = Fit{TextMatrix(0, col), Rows() > FixedRows()};
    fitSection(col - FixedCols(), fittedWidth(col));
}

bool FlexGrid::fitIsStale(int col) const
{
    const std::optional<Fit>& fit = m_fits[size_t(col - FixedCols())];
    return fit && (fit->caption != TextMatrix(0, col) || fitLacksRows(col));
}

bool FlexGrid::fitLacksRows(int col) const
{
    const std::optional<Fit>& fit = m_fits[size_t(col - FixedCols())];
    return fit && !fit->withRows && Rows() > FixedRows();
}

void FlexGrid::fitSection(int section, int pixels)
{
    const QScopedValueRollback fitting(m_fitting, true);
    horizontalHeader()->resizeSection(section, pixels);
}

int FlexGrid::HeaderTextWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    return horizontalHeader()->fontMetrics().horizontalAdvance(TextMatrix(0, col));
}

void FlexGrid::Clear() { m_model->Clear(); }

// --- current cell and selection -----------------------------------------------------------

int FlexGrid::Row() const
{
    const QModelIndex current = currentIndex();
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
    const int col = std::max(Col(), FixedCols());
    selectionModel()->setCurrentIndex(m_model->index(row - FixedRows(), col - FixedCols()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FlexGrid::SetCol(int col)
{
    if (col < FixedCols() || col >= Cols() || Rows() <= FixedRows())
        return;
    const int row = std::max(Row(), FixedRows());
    selectionModel()->setCurrentIndex(m_model->index(row - FixedRows(), col - FixedCols()),
                                      QItemSelectionModel::NoUpdate);
}

bool FlexGrid::IsSelected(int row) const
{
    if (row < FixedRows() || row >= Rows())
        return false;
    return selectionModel()->isRowSelected(row - FixedRows(), {});
}

std::vector<int> FlexGrid::SelectedRowList() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r + FixedRows());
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
    auto clampRow = [&](int r) { return std::clamp(r, FixedRows(), lastRow) - FixedRows(); };
    auto clampCol = [&](int c) { return std::clamp(c, FixedCols(), lastCol) - FixedCols(); };
    const QModelIndex a = m_model->index(clampRow(std::min(row1, row2)), clampCol(std::min(col1, col2)));
    const QModelIndex b = m_model->index(clampRow(std::max(row1, row2)), clampCol(std::max(col1, col2)));
    selectionModel()->setCurrentIndex(m_model->index(clampRow(row1), clampCol(col1)), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- geometry ----------------------------------------------------------------------------

QRect FlexGrid::currentCellRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    return visualRect(current).translated(viewport()->pos());
}

int FlexGrid::CellTop() const { return forms::PixelsToTwipsY(currentCellRect().top()); }
int FlexGrid::CellLeft() const { return forms::PixelsToTwipsX(currentCellRect().left()); }
int FlexGrid::CellHeight() const { return forms::PixelsToTwipsY(currentCellRect().height()); }
int FlexGrid::CellWidth() const { return forms::PixelsToTwipsX(currentCellRect().width()); }
int FlexGrid::GridHeight() const { return forms::PixelsToTwipsY(height()); }
int FlexGrid::GridWidth() const { return forms::PixelsToTwipsX(width()); }

int FlexGrid::ColWidth(int col) const
{
    if (col == 0)
        return forms::PixelsToTwipsX(verticalHeader()->width());
    if (col < FixedCols() || col >= Cols())
        return 0;
    return forms::PixelsToTwipsX(horizontalHeader()->sectionSize(col - FixedCols()));
}

void FlexGrid::SetColWidth(int col, int twips)
{
    if (col == 0) {
        verticalHeader()->setFixedWidth(forms::TwipsToPixelsX(twips));
        return;
    }
    if (col < FixedCols() || col >= Cols())
        return;
    if (size_t(col - FixedCols()) < m_fits.size())
        m_fits[size_t(col - FixedCols())].reset();
    horizontalHeader()->resizeSection(col - FixedCols(), forms::TwipsToPixelsX(twips));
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
    if (row < FixedRows() || row >= Rows() || RowHidden(row))
        return row >= 0 && row < FixedRows();
    const int y = rowViewportPosition(row - FixedRows());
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
    return row < 0 ? FixedRows() : row + FixedRows();
}

void FlexGrid::SetTopRow(int row)
{
    if (row < FixedRows() || row >= Rows())
        return;
    // Per-item scrolling counts the rows that are shown.
    int value = row - FixedRows();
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
    if (startRow < target.FixedRows() || startCol < target.FixedCols())
        return;
    const bool redraw = target.Redraw();
    target.SetRedraw(false);
    int to = startRow;
    for (int row : SelectedRowList()) {
        if (to >= target.Rows())
            break;
        for (int col = FixedCols(); col < Cols() && startCol + col - FixedCols() < target.Cols(); ++col)
            target.SetTextMatrix(to, startCol + col - FixedCols(), TextMatrix(row, col));
        ++to;
    }
    target.SetRedraw(redraw);
}

// --- events ------------------------------------------------------------------------------

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if (m_keyFilter && m_keyFilter(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    emit mouseReleased(event->button(), event->modifiers());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    emit doubleClickedRow(index.isValid() ? index.row() + FixedRows() : -1);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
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
        emit mouseReleased(button, modifiers);
    } else {
        const int section = watched == verticalHeader()->viewport() ? verticalHeader()->logicalIndexAt(at) : -1;
        emit doubleClickedRow(section >= 0 ? section + FixedRows() : -1);
    }
    return true;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update(); // the focus frame spans the whole row
    emit currentCellChanged(current.isValid() ? current.row() + FixedRows() : -1,
                            current.isValid() ? current.column() + FixedCols() : -1);
}

// The current row's place in the viewport, across the shown columns; empty when there is none.
QRect FlexGrid::currentRowRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || isRowHidden(current.row()))
        return {};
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
    const QRect row = currentRowRect();
    if (!hasFocus() || row.isEmpty())
        return;
    QPainter painter(viewport());
    const QColor color = palette().color(QPalette::Active, QPalette::Highlight).darker(140);
    constexpr int w = kFocusFrameWidth;
    painter.fillRect(QRect(row.left(), row.top(), row.width(), w), color);
    painter.fillRect(QRect(row.left(), row.bottom() - w + 1, row.width(), w), color);
    painter.fillRect(QRect(row.left(), row.top(), w, row.height()), color);
    painter.fillRect(QRect(row.right() - w + 1, row.top(), w, row.height()), color);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

} // namespace flexgrid
