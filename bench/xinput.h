#pragma once

// A user at a real X server, for the benchmarks that measure what a user meets: key presses
// and wheel turns sent through the XTEST extension, so they travel through the server and the
// toolkit's event queue as a typist's do, and the paint that answers them seen through the
// DAMAGE extension, when the server has put it on the window. Works on its own connection to
// the server ($DISPLAY), independent of the toolkit's.
//
// One call at a time: each one may run on a worker thread while the GUI thread turns its event
// loop, but never two at once (the connection is not shared between threads).

#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

namespace bench {

class XUser {
public:
    using Clock = std::chrono::steady_clock;

    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    /// Empty when the server answers and has XTEST and DAMAGE; else what is missing.
    QString Problem() const { return m_problem; }

    /// Gives the keyboard focus to a top-level window (its X id) and waits until the server
    /// has done it.
    void Focus(unsigned long window);

    /// Presses and releases Backspace, then waits until the server reports a paint of `area`
    /// (window coordinates) of `window` that shows more than a blank (a screen read of the area
    /// finds more than `minColours` colours). Returns when the key went out and when that paint
    /// came, or nothing after `timeoutMs`.
    struct Answer {
        Clock::time_point key;
        Clock::time_point paint;
        /// CPU time the benchmark's own thread spent meanwhile (waiting for and reading the
        /// screen), to be taken from the process's.
        double ownCpuMs = 0;
        double Ms() const { return std::chrono::duration<double, std::milli>(paint - key).count(); }
    };
    /// With `fresh`, only a paint reported once it was set counts (the program sets it when it
    /// begins to paint the rows the key asked for, so that a repaint of the rows shown before
    /// does not count).
    std::optional<Answer> KeyUntilShown(unsigned long window, const QRect& area, int timeoutMs,
                                        const std::atomic<bool>* fresh = nullptr, int minColours = 3);

    /// Turns the wheel over the centre of `area` of `window` every `periodMs`, alternately down
    /// and up (so each turn moves the view, wherever it stands), until `stop` is set, after
    /// pressing Backspace first when `keyFirst`; each
    /// turn's wait for the next paint of `area`. A turn that no paint followed by the time
    /// `stop` was set counts as unanswered.
    struct Turns {
        std::vector<double> answeredMs;
        int unanswered = 0;
    };
    Turns WheelWhile(unsigned long window, const QRect& area, int periodMs, const std::atomic<bool>& stop,
                     bool keyFirst = false);

private:
    bool shows(unsigned long window, const QRect& area, int minColours);

    void* m_display = nullptr;
    int m_damageEvent = 0;
    QString m_problem;
};

} // namespace bench
