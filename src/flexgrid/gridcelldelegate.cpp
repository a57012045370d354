/*
 * Draws the grid's cells over Qt's styled delegate and gives a tooltip for text that does not fit.
 * initStyleOption copies a cell's own foreground brush into the highlighted-text colour. paint
 * draws from that one prepared option. When a cell shows nothing but a check indicator, paint
 * draws the cell without the indicator and then the indicator centred in the cell rectangle.
 * helpEvent asks TextIsCut, which measures the display text against the style's text rectangle,
 * and shows the whole text as a tooltip only when it is wider.
 */
#include "flexgrid/gridcelldelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace flexgrid {

namespace {

// A cell counts as check-box-only when it has an indicator, no text and no icon. The model gives
// tick and Boolean columns no display text, so their cells land here.
bool onlyCheckBox(const QStyleOptionViewItem& option)
{
    return (option.features & QStyleOptionViewItem::HasCheckIndicator) && option.text.isEmpty()
           && !(option.features & QStyleOptionViewItem::HasDecoration);
}

} // namespace

GridCellDelegate::GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A colour the cell was given keeps its meaning on a highlighted row: a ticked row stays
    // red on the highlight.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>()) {
        const QBrush brush = qvariant_cast<QBrush>(foreground);
        // All three colour groups are set, so the colour holds whether the view is active,
        // inactive or disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            option->palette.setBrush(group, QPalette::HighlightedText, brush);
    }
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!onlyCheckBox(opt)) {
        // As QStyledItemDelegate paints, with the option already made (making it again would
        // ask the model for every role of the cell twice).
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The background, highlight and focus as for any cell; the box in the middle.
    QStyleOptionViewItem cell = opt;
    // Without the indicator the style draws the background, highlight and focus but no box at its
    // usual place on the left.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QStyleOptionViewItem box = opt;
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, indicator.size(), opt.rect);
    // The on, off and partial states are cleared and set again from checkState alone, and the
    // focus state is dropped for the box.
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    box.state |= opt.checkState == Qt::Checked            ? QStyle::State_On
                 : opt.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                          : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool GridCellDelegate::TextIsCut(const QStyleOptionViewItem& option, const QModelIndex& index, const QWidget* widget)
{
    QStyleOptionViewItem opt = option;
    opt.initFrom(widget);
    opt.rect = option.rect;
    opt.index = index;
    // Only the display feature is set, so the text rectangle is measured without room taken by an
    // indicator or an icon.
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = index.data(Qt::DisplayRole).toString();
    if (opt.text.isEmpty())
        return false;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The focus-frame margin plus one is taken off each side of the room, so text that only just
    // reaches the edge already counts as cut.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return opt.fontMetrics.horizontalAdvance(opt.text) > room.width() - 2 * margin;
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    // Other events, and text that fits, go to the base delegate's usual tooltip handling.
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()
        && TextIsCut(option, index, view->viewport())) {
        // The cell's rectangle is passed, so the tooltip goes away when the pointer leaves the
        // cell.
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), option.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace flexgrid
