#include "forms/combolistwidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace forms {

namespace {

// Items are measured in the larger of the combo's and the list's fonts: the list takes the
// combo's font when it opens.
int widestIn(const QComboBox& combo, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
    return widest;
}

} // namespace

int WidestItemWidth(const QComboBox& combo)
{
    return std::max(widestIn(combo, combo.font()), widestIn(combo, combo.view()->font()));
}

void FitListToItems(QComboBox& combo)
{
    QAbstractItemView* list = combo.view();
    const QStyle* style = combo.style();
    // The item's text margins (as the item delegate draws them), the list's frame on both
    // sides and a little air, so the last character never touches the edge.
    const int itemMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int frame = 2 * list->frameWidth() + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &combo);
    const int scrollBar = combo.count() > combo.maxVisibleItems()
                              ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar())
                              : 0;
    constexpr int kAir = 8;
    int width = std::max(combo.width(), WidestItemWidth(combo) + itemMargins + frame + scrollBar + kAir);
    if (const QScreen* screen = combo.screen() ? combo.screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    list->setMinimumWidth(width);
}

int OpenedListWidth(QComboBox& combo)
{
    QWidget* popup = combo.view()->window();
    if (combo.count() == 0 || !combo.isVisible())
        return std::max(combo.width(), combo.view()->minimumWidth());
    const bool wasOpen = popup->isVisible();
    if (!wasOpen)
        combo.showPopup();
    const int width = popup->width();
    if (!wasOpen)
        combo.hidePopup();
    return width;
}

} // namespace forms
