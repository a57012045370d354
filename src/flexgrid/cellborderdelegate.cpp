/*
 * Draws borders on single cells of a FlexGrid by wrapping the grid's existing item delegate.
 * Install places a CellBorderDelegate in front of the current delegate. Painting, size hints and
 * help events go to that inner delegate, and any border is painted over its result. Borders are
 * keyed by persistent model indexes, so grid row and column numbers are turned into model ones by
 * subtracting the fixed rows and columns. Borders of cells the model has dropped are pruned lazily
 * on the next lookup or change.
 */
#include "flexgrid/cellborderdelegate.h"

#include "flexgrid/flexgrid.h"

#include <QPainter>
#include <algorithm>

namespace flexgrid {

CellBorderDelegate* CellBorderDelegate::Install(FlexGrid& grid)
{
    // The grid becomes the delegate's parent; the previous delegate is kept as the inner one, not
    // replaced.
    auto* delegate = new CellBorderDelegate(grid, grid.itemDelegate());
    grid.setItemDelegate(delegate);
    return delegate;
}

CellBorderDelegate::CellBorderDelegate(FlexGrid& grid, QAbstractItemDelegate* inner)
    : QStyledItemDelegate(&grid), m_grid(grid), m_inner(inner)
{}

QModelIndex CellBorderDelegate::modelIndex(int row, int col) const
{
    // Fixed or out-of-range cells give an invalid index, so SetCellBorder ignores them and the
    // queries report no border. For example, with one fixed row and one fixed column, grid cell
    // (1,1) is model index (0,0).
    if (row < m_grid.FixedRows() || row >= m_grid.Rows() || col < m_grid.FixedCols() || col >= m_grid.Cols())
        return {};
    return m_grid.model()->index(row - m_grid.FixedRows(), col - m_grid.FixedCols());
}

const CellBorderDelegate::Border* CellBorderDelegate::borderOf(const QModelIndex& index) const
{
    // Cells of an earlier binding are gone: their persistent indexes turned invalid.
    std::erase_if(m_borders, [](const Border& border) { return !border.cell.isValid(); });
    for (const Border& border : m_borders)
        if (border.cell == index)
            return &border;
    return nullptr;
}

void CellBorderDelegate::SetCellBorder(int row, int col, const QColor& color, int width)
{
    const QModelIndex index = modelIndex(row, col);
    if (!index.isValid())
        return;
    // Each cell holds at most one border: the old one is dropped first, and a width of 0 or less
    // only removes it.
    std::erase_if(m_borders, [&index](const Border& border) { return !border.cell.isValid() || border.cell == index; });
    if (width > 0)
        m_borders.push_back({QPersistentModelIndex(index), color, width});
    // Repaints only the changed cell's rectangle.
    m_grid.viewport()->update(m_grid.visualRect(index));
}

void CellBorderDelegate::ClearCellBorders()
{
    if (m_borders.empty())
        return;
    m_borders.clear();
    m_grid.viewport()->update();
}

int CellBorderDelegate::BorderWidth(int row, int col) const
{
    const Border* border = borderOf(modelIndex(row, col));
    return border ? border->width : 0;
}

QColor CellBorderDelegate::BorderColor(int row, int col) const
{
    const Border* border = borderOf(modelIndex(row, col));
    return border ? border->color : QColor();
}

void CellBorderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_inner)
        m_inner->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
    const Border* border = borderOf(index);
    if (!border)
        return;
    // The border lies inside the cell, so the neighbours' painting cannot cover it.
    painter->save();
    const int w = border->width;
    const QRect r = option.rect;
    // Four strips of width w, each inside r. For example, if r spans rows 10 to 29 and w is 2, the
    // top strip covers rows 10 and 11 and the bottom strip covers rows 28 and 29.
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), border->color);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), border->color);
    painter->fillRect(QRect(r.left(), r.top(), w, r.height()), border->color);
    painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), border->color);
    painter->restore();
}

QSize CellBorderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return m_inner ? m_inner->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

bool CellBorderDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Help events, such as tooltips, go to the inner delegate, so the grid's existing behaviour
    // stays.
    return m_inner ? m_inner->helpEvent(event, view, option, index)
                   : QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace flexgrid
