#pragma once

#include "forms/twips.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStyle>
#include <QVariant>
#include <algorithm>

// Naming and placing the child controls of a designed form.
namespace forms {

/// The object name of element `index` of a control array: "Name(index)".
inline QString IndexedName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

/// The name of a child control's dynamic property "Tag": a string the form's code reads (the
/// column a filter input filters, the mode of a list, how clsResize treats the control).
inline constexpr char kTag[] = "Tag";
/// A control's tag; "" when it has none.
inline QString TagOf(const QObject* control) { return control->property(kTag).toString(); }
inline void SetTag(QObject* control, const QString& tag) { control->setProperty(kTag, tag); }

/// Names a child control and puts it at its design place (twips); gives the control back.
template <typename Control>
Control* Placed(Control* control, const QString& name, int left, int top, int width, int height)
{
    control->setObjectName(name);
    PlaceInTwips(control, left, top, width, height);
    return control;
}

/// Lets a captioned control (a check box) whose design height is below what its caption
/// needs (the font's line height and a pixel above and below, at least the style's check
/// box) grow to that height about the same vertical middle, so that neither the caption nor
/// the underline of its access key is cut off; a control high enough keeps its design place.
template <typename Control>
Control* TallEnoughForCaption(Control* control)
{
    const QRect design = control->geometry();
    const int indicator = control->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, control);
    const int height = std::max(control->fontMetrics().height() + 2, indicator);
    if (height > design.height())
        control->setGeometry(design.x(), design.center().y() + 1 - (height + 1) / 2, design.width(), height);
    return control;
}

} // namespace forms
