#pragma once

#include "common/errorbox.h"
#include "forms/hourglass.h"

#include <QString>

namespace common {

/// Reads a result property of a search control the way all of them do it: the hourglass
/// shows while it runs (the pointer is restored on every way out), pending window messages
/// are let through once, and a failure shows the error box with `message` and gives "".
/// `body(line)` computes the value and keeps `line` at the step it has reached.
template <typename Body>
QString ReadResult(const QString& message, Body body)
{
    forms::HourglassGuard hourglass;
    int line = 0;
    try {
        line = 1;
        forms::DoEvents();
        line = 2;
        return body(line);
    } catch (...) {
        ShowErrorBox(message, kErrorCaption, CurrentFailure(line));
        return {};
    }
}

} // namespace common
