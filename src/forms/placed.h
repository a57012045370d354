#pragma once

#include "forms/twips.h"

#include <QLatin1String>
#include <QString>

// Naming and placing the child controls of a designed form.
namespace forms {

/// The object name of element `index` of a control array: "Name(index)".
inline QString IndexedName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

/// Names a child control and puts it at its design place (twips); gives the control back.
template <typename Control>
Control* Placed(Control* control, const QString& name, int left, int top, int width, int height)
{
    control->setObjectName(name);
    PlaceInTwips(control, left, top, width, height);
    return control;
}

} // namespace forms
