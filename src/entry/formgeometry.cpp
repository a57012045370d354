/*
 * Sizes forms in twips and keeps a hosted control filling its form. SetClientSizeCentred converts
 * a twip size to pixels and centres the form on the primary screen's free area. FollowFormSize,
 * run on resize, stretches the control to the form's outer size less fixed margins.
 */
#include "entry/formgeometry.h"

#include "forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace entry {

void SetClientSizeCentred(QWidget* form, int clientWidth, int clientHeight)
{
    const QSize size(forms::TwipsToPixelsX(clientWidth), forms::TwipsToPixelsY(clientHeight));
    form->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Without a primary screen the form keeps its place.
        form->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void FollowFormSize(const QWidget* form, QWidget* control, int widthMargin, int heightMargin)
{
    const QRect outer = form->frameGeometry();
    const QRect place = forms::GeometryInTwips(control);
    const int width = forms::PixelsToTwipsX(outer.width()) - place.left() - widthMargin;
    const int height = forms::PixelsToTwipsY(outer.height()) - place.top() - heightMargin;
    // A width or height that would be zero or less keeps the control's current one.
    forms::PlaceInTwips(control, place.left(), place.top(), width > 0 ? width : place.width(),
                        height > 0 ? height : place.height());
}

} // namespace entry
