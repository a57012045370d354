#pragma once

// The screen's mouse pointer, message processing and keystrokes, as the controls use them.
namespace forms {

/// Shows the wait cursor for its lifetime and restores the pointer that was there before
/// on every way out (return or exception). Nests.
class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;
};

/// Lets pending window messages be processed once (events that arrive may run handlers).
void DoEvents();

} // namespace forms
