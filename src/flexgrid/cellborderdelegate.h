#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <vector>

namespace flexgrid {

class FlexGrid;

/// The grid's cell-border operation: draws a coloured border of a given width around
/// single cells, over whatever the grid's own delegate paints. A border belongs to the
/// cell's data, not to its row number: it moves with the cell when rows above it are
/// removed, and goes when the grid is bound anew.
///
/// Install it once per grid; the grid owns it. GUI thread only.
class CellBorderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// Puts a border delegate on the grid, painting over the delegate it had.
    static CellBorderDelegate* Install(FlexGrid& grid);

    /// Borders the cell (grid coordinates) with `width` pixels of `color`; width 0 removes
    /// its border. Cells outside the data area are ignored.
    void SetCellBorder(int row, int col, const QColor& color, int width);
    /// Removes every cell's border.
    void ClearCellBorders();
    /// The border width of a cell (0 when none) and its colour.
    int BorderWidth(int row, int col) const;
    QColor BorderColor(int row, int col) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    CellBorderDelegate(FlexGrid& grid, QAbstractItemDelegate* inner);

    struct Border {
        QPersistentModelIndex cell;
        QColor color;
        int width = 0;
    };
    const Border* borderOf(const QModelIndex& index) const;
    QModelIndex modelIndex(int row, int col) const;

    FlexGrid& m_grid;
    QAbstractItemDelegate* m_inner;
    mutable std::vector<Border> m_borders;
};

} // namespace flexgrid
