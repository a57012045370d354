/*
 * Drives a real X server over its own Xlib connection. XUser opens the connection and checks for
 * XTEST and DAMAGE. Each timed call watches the window with a DamageWatch for the length of the
 * call, injects key, pointer and button events through XTEST, and reads DAMAGE notifications from
 * the same connection. KeyUntilShown accepts a paint only when a screen read of the area finds
 * enough colours, while WheelWhile takes any damage of the area as an answer. All state hangs on
 * the one display pointer, so calls must not overlap.
 */
#include "xinput.h"

#include <QFile>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>

#include <set>

namespace bench {

namespace {

Display* display(void* handle) { return static_cast<Display*>(handle); }

bool intersects(const XRectangle& damaged, const QRect& area)
{
    return QRect(damaged.x, damaged.y, damaged.width, damaged.height).intersects(area);
}

// Waits up to `ms` for an event on the connection; false when none came.
bool waitForEvent(Display* dpy, int ms)
{
    // Xlib may already hold events read from the socket, which poll would not see, so its queue is
    // checked first. After poll reports data, XPending reads it into the queue.
    if (XPending(dpy) > 0)
        return true;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    return poll(&fd, 1, ms) > 0 && XPending(dpy) > 0;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Measures only the calling thread's CPU time; for example, tv_sec 2 and tv_nsec 500000 give
    // 2000.5 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double msBetween(XUser::Clock::time_point from, XUser::Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reports every damaged rectangle of one window while it lives.
class DamageWatch {
public:
    DamageWatch(Display* dpy, Window window)
        : m_dpy(dpy), m_damage(XDamageCreate(dpy, window, XDamageReportRawRectangles))
    {
        // What was painted before is no answer to what comes next.
        XSync(dpy, False);
        // XSync brings in everything the server has sent so far, and then every queued event is
        // dropped, not only damage.
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
        }
    }
    ~DamageWatch()
    {
        XDamageDestroy(m_dpy, m_damage);
        // Syncing makes the server drop the damage object before a later call creates its own on
        // the same connection.
        XSync(m_dpy, False);
    }

private:
    Display* m_dpy;
    Damage m_damage;
};

} // namespace

XUser::XUser()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        m_problem = QStringLiteral("no X display (DISPLAY=%1)").arg(qEnvironmentVariable("DISPLAY"));
        return;
    }
    m_display = dpy;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor))
        m_problem = QStringLiteral("the X server has no XTEST extension");
    else if (!XDamageQueryExtension(dpy, &eventBase, &errorBase))
        m_problem = QStringLiteral("the X server has no DAMAGE extension");
    m_damageEvent = eventBase + XDamageNotify;
    // The benchmark's own requests must never wait behind a server grab.
    XTestGrabControl(dpy, True);
}

XUser::~XUser()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

void XUser::Focus(unsigned long window)
{
    Display* dpy = display(m_display);
    XRaiseWindow(dpy, window);
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    XSync(dpy, False);
}

bool XUser::shows(unsigned long window, const QRect& area, int minColours)
{
    Display* dpy = display(m_display);
    XImage* image =
        XGetImage(dpy, window, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()), AllPlanes, ZPixmap);
    // A failed screen read counts as not shown.
    if (!image)
        return false;
    std::set<unsigned long> colours;
    // Every third pixel of every third line: a row's text is wider and taller than that.
    for (int y = 0; y < image->height && int(colours.size()) < minColours; y += 3)
        for (int x = 0; x < image->width && int(colours.size()) < minColours; x += 3)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return int(colours.size()) >= minColours;
}

std::optional<XUser::Answer> XUser::KeyUntilShown(unsigned long window, const QRect& area, int timeoutMs,
                                                  const std::atomic<bool>* fresh, int minColours)
{
    // Taken before the watch is set up, so that setup and every screen read count in ownCpuMs.
    const double cpu0 = threadCpuMs();
    Display* dpy = display(m_display);
    DamageWatch watch(dpy, window);
    const KeyCode backspace = XKeysymToKeycode(dpy, XK_BackSpace);
    Answer answer;
    // The key time is taken before the events go out, so the answer includes their trip through
    // the server.
    answer.key = Clock::now();
    XTestFakeKeyEvent(dpy, backspace, True, CurrentTime);
    XTestFakeKeyEvent(dpy, backspace, False, CurrentTime);
    XFlush(dpy);
    while (msBetween(answer.key, Clock::now()) < timeoutMs) {
        if (!waitForEvent(dpy, 50))
            continue;
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != m_damageEvent)
            continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (damage.drawable != window || !intersects(damage.area, area) || (fresh && !fresh->load()))
            continue;
        // The paint time is taken before the screen read, so reading the image does not lengthen
        // the answer. A damaged area that is still blank keeps the wait going.
        const Clock::time_point seen = Clock::now();
        if (shows(window, area, minColours)) {
            answer.paint = seen;
            answer.ownCpuMs = threadCpuMs() - cpu0;
            return answer;
        }
    }
    return std::nullopt;
}

XUser::Turns XUser::WheelWhile(unsigned long window, const QRect& area, int periodMs, const std::atomic<bool>& stop,
                               bool keyFirst)
{
    Display* dpy = display(m_display);
    DamageWatch watch(dpy, window);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTEST moves the pointer in root coordinates, so the centre of the area is first translated
    // from window to screen coordinates.
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), area.center().x(), area.center().y(), &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
    if (keyFirst) {
        const KeyCode backspace = XKeysymToKeycode(dpy, XK_BackSpace);
        XTestFakeKeyEvent(dpy, backspace, True, CurrentTime);
        XTestFakeKeyEvent(dpy, backspace, False, CurrentTime);
    }
    XFlush(dpy);
    Turns turns;
    std::vector<Clock::time_point> waiting; // turns sent and not yet followed by a paint
    bool down = true;
    Clock::time_point next = Clock::now();
    while (!stop.load()) {
        const Clock::time_point now = Clock::now();
        if (now >= next) {
            // Button 5 turns the wheel towards the user (down), 4 away from them.
            const unsigned button = down ? 5 : 4;
            down = !down;
            waiting.push_back(Clock::now());
            XTestFakeButtonEvent(dpy, button, True, CurrentTime);
            XTestFakeButtonEvent(dpy, button, False, CurrentTime);
            XFlush(dpy);
            next = now + std::chrono::milliseconds(periodMs);
        }
        const int untilNext = int(std::max<double>(0, msBetween(Clock::now(), next)));
        // Waits at least 1 ms so that poll never returns at once in a tight loop.
        if (!waitForEvent(dpy, std::max(1, untilNext)))
            continue;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != m_damageEvent)
                continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (damage.drawable != window || !intersects(damage.area, area))
                continue;
            const Clock::time_point seen = Clock::now();
            // One paint answers every turn waiting since the previous paint, each with its own
            // delay. For example, turns sent at 0 and 100 ms and a paint seen at 130 ms give 130
            // and 30 ms.
            for (const Clock::time_point sent : waiting)
                turns.answeredMs.push_back(msBetween(sent, seen));
            waiting.clear();
        }
    }
    turns.unanswered = int(waiting.size());
    return turns;
}

} // namespace bench
