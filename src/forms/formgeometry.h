#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Sizing rules the dialog forms share.
namespace forms {

/// Gives the form a client area of the design size (twips) and centres it on the screen.
/// The design size is the form's minimum size: every control shows at it.
void SetClientSizeCentred(QWidget* form, int clientWidth, int clientHeight);

/// Centres the form over its owner window, its centre `offset` pixels from the owner's
/// centre, kept inside the owner's screen.
void CentreOver(QWidget* form, const QWidget* owner, QPoint offset = {});
/// The frame CentreOver gives the form.
QRect CentredPlace(const QWidget* form, const QWidget* owner, QPoint offset = {});

/// Makes the hosted control follow the form: width = form width − control left −
/// widthMargin, height = form height − control top − heightMargin (the form's outer size as
/// the designs reckon it, forms::OuterSizeInTwips). Each of the two is skipped on its own when it would be negative.
void FollowFormSize(const QWidget* form, QWidget* control, int widthMargin, int heightMargin);

/// The same rule for the width alone; the control keeps its height.
void FollowFormWidth(const QWidget* form, QWidget* control, int widthMargin);

} // namespace forms
