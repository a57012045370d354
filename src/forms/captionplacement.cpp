#include "forms/captionplacement.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace forms {

double CaptionInkMiddle(const QLabel* label)
{
    if (!label || label->width() <= 0 || label->height() <= 0 || label->text().isEmpty())
        return -1;
    // The caption drawn as the label draws a plain text (its contents less its margin, its
    // alignment, a buddy's access key), without a background, onto a transparent image:
    // every pixel that is not transparent is ink. The label itself is not rendered: that
    // would lay out its window, which may still be under construction.
    const qreal ratio = label->devicePixelRatioF();
    QImage image(label->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(label->font());
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
        if (label->buddy()) {
            flags |= Qt::TextShowMnemonic;
            if (!label->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, label))
                flags |= Qt::TextHideMnemonic;
        }
        label->style()->drawItemText(&painter, room, flags, label->palette(), true, label->text(),
                                     QPalette::WindowText);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    }
    if (top < 0)
        return -1;
    return (top + bottom + 1) / 2.0 / ratio;
}

void CentreCaptionOn(QLabel* label, const QWidget* box)
{
    if (!label || !box || label->parentWidget() != box->parentWidget())
        return;
    const double ink = CaptionInkMiddle(label);
    if (ink < 0)
        return;
    const double boxMiddle = box->y() + box->height() / 2.0;
    label->move(label->x(), int(std::lround(boxMiddle - ink)));
}

} // namespace forms
