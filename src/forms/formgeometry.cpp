#include "forms/formgeometry.h"

#include "forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace forms {

void SetClientSizeCentred(QWidget* form, int clientWidth, int clientHeight)
{
    const QSize size(forms::TwipsToPixelsX(clientWidth), forms::TwipsToPixelsY(clientHeight));
    // The design size is also the smallest: below it the controls that keep their place
    // (OK, Return, the filter panel) would be cut off at the window's edge.
    form->setMinimumSize(size);
    form->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        form->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void CentreOver(QWidget* form, const QWidget* owner, QPoint offset)
{
    form->move(CentredPlace(form, owner, offset).topLeft());
}

QRect CentredPlace(const QWidget* form, const QWidget* owner, QPoint offset)
{
    const QSize size = form->frameGeometry().size();
    QRect place(owner->frameGeometry().center() + offset - QPoint(size.width() / 2, size.height() / 2), size);
    if (const QScreen* screen = owner->screen()) {
        const QRect available = screen->availableGeometry();
        place.moveRight(std::min(place.right(), available.right()));
        place.moveBottom(std::min(place.bottom(), available.bottom()));
        place.moveLeft(std::max(place.left(), available.left()));
        place.moveTop(std::max(place.top(), available.top()));
    }
    return place;
}

namespace {

// A rule's result that cannot be assigned (a negative size) leaves the control's size as
// it was; 0 is assigned.
int ruled(int result, int kept) { return result >= 0 ? result : kept; }

} // namespace

void FollowFormSize(const QWidget* form, QWidget* control, int widthMargin, int heightMargin)
{
    const QSize outer = forms::OuterSizeInTwips(form);
    const QRect place = forms::GeometryInTwips(control);
    const int width = outer.width() - place.left() - widthMargin;
    const int height = outer.height() - place.top() - heightMargin;
    forms::PlaceInTwips(control, place.left(), place.top(), ruled(width, place.width()), ruled(height, place.height()));
}

void FollowFormWidth(const QWidget* form, QWidget* control, int widthMargin)
{
    const QRect place = forms::GeometryInTwips(control);
    const int width = forms::OuterSizeInTwips(form).width() - place.left() - widthMargin;
    forms::PlaceInTwips(control, place.left(), place.top(), ruled(width, place.width()), place.height());
}

} // namespace forms
