#pragma once

#include "qivbillselect/comabi.h"

#include <QString>

namespace com {

/// A new BSTR holding the text; the caller owns it. Never null.
BSTR ToBstr(const QString& text);

/// The text of a BSTR (a null BSTR is the empty string). Does not take ownership.
QString FromBstr(const OLECHAR* text);

} // namespace com
