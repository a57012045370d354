#pragma once

#include <QStyledItemDelegate>

namespace flexgrid {

/// How the grid draws its cells, over Qt's item delegate:
/// - a cell's own text colour (a ticked row's red) stays on a highlighted row, drawn on the
///   highlight instead of the highlight's text colour;
/// - a cell that shows only a check box (the tick column, a Boolean field) has it in the
///   middle of the cell;
/// - a text cut at the cell's right edge shows its whole text as a tooltip.
/// FlexGrid installs one on itself. GUI thread only.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    /// Whether the cell's text is wider than the room the cell gives it (it is drawn cut).
    static bool TextIsCut(const QStyleOptionViewItem& option, const QModelIndex& index, const QWidget* widget);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace flexgrid
