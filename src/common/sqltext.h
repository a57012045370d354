#pragma once

#include <QString>

namespace common {

/// A text as the inside of an SQL string literal: every apostrophe doubled.
inline QString SqlText(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

} // namespace common
