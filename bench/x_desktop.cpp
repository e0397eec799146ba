/*
 * Sends keys, clicks and pointer moves to an X display through XTEST and times the windows and
 * drawings that follow from the server's events. The constructor finds the tray and asks for the
 * events of the root and the tray; after that each wait runs through Watch, which takes events off
 * the one shared queue and drops those that do not match. A wait therefore has to follow its input
 * directly, and Click and Key empty the queue before they send. The waits also leave state behind:
 * the menu window that MenuGone looks at, and the icon's centre.
 */
#include "bench/x_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>

namespace kelvarin::bench {
namespace {

// Menus are tall; tooltips and balloons are not.
constexpr int kMenuMinHeight = 150;

// Windows come and go while they are looked at: a request about one gone fails, and that is no fault.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

// Edges may coincide, so a rectangle covers itself. A menu of 200x300 at (10,10) is covered by a
// drawing of 200x300 at (10,10), but not by one of 200x299 there: 10+299 is less than 10+300.
bool Rect::Covers(const Rect& other) const {
    return x <= other.x && y <= other.y && x + width >= other.x + other.width && y + height >= other.y + other.height;
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// On failure problem_ is set and the rest is skipped, possibly with display_ null, so the other
// methods may be used only when problem_ is empty.
XDesktop::XDesktop(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
        problem_ = "no X display " + display;
        return;
    }
    int error = 0;
    int major = 0;
    int minor = 0;
    int testEvent = 0;
    // damageEvent_ receives the extension's first event number, which the server assigns; a damage
    // event is recognised by that base plus XDamageNotify.
    if (XDamageQueryExtension(display_, &damageEvent_, &error) == 0 ||
        XTestQueryExtension(display_, &testEvent, &error, &major, &minor) == 0) {
        problem_ = "the X server has no DAMAGE or XTEST";
        return;
    }
    // The handler holds for the whole process. Xlib's default one would end the program at the
    // first request about a window that has just gone.
    XSetErrorHandler(IgnoreError);
    root_ = DefaultRootWindow(display_);
    // icewm's tray: the window of that name, somewhere in its task bar.
    std::vector<Window> pending{root_};
    // A depth-first walk from the root that stops at the first match; the child lists belong to
    // Xlib and are freed once copied.
    while (!pending.empty() && tray_ == 0) {
        const Window window = pending.back();
        pending.pop_back();
        if (Title(window) == "SystemTray") tray_ = window;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    if (tray_ == 0) {
        problem_ = "no XEmbed tray (icewm's SystemTray) on " + display;
        return;
    }
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSelectInput(display_, tray_, SubstructureNotifyMask);
    // Raw rectangles report each drawing without the damage having to be subtracted in between.
    // The root's areas are in screen coordinates, so they compare directly with WindowRect.
    rootDamage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
    trayDamage_ = XDamageCreate(display_, tray_, XDamageReportRawRectangles);
    XSync(display_, False);
}

XDesktop::~XDesktop() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

// The round trip first brings in what the server has already sent; without it an old event could
// arrive later and be taken for the answer to the next input.
void XDesktop::Forget() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

double XDesktop::Click(unsigned button) {
    Forget();
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    // Read before the flush, so that the measured time includes the way to the server.
    const double sent = Now();
    XFlush(display_);
    return sent;
}

// No modifier is pressed, so the keysym has to be one its key gives unshifted.
double XDesktop::Key(const char* keysym) {
    Forget();
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    const double sent = Now();
    XFlush(display_);
    return sent;
}

void XDesktop::MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

// True once `seen` accepts an event or `quietLeft` returns zero or less; false at the deadline. An
// empty `quietLeft` result means that no quiet spell is running yet. Events behind the accepted
// one stay queued.
bool XDesktop::Watch(double timeout, const std::function<bool(const XEvent&)>& seen,
                     const std::function<std::optional<double>()>& quietLeft) {
    const double deadline = Now() + timeout;
    for (;;) {
        // Xlib may already hold events it has read from the socket, and poll would not wake for
        // those, so the queue is emptied first.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (seen(event)) return true;
        }
        double wait = deadline - Now();
        if (quietLeft) {
            if (const std::optional<double> left = quietLeft()) {
                if (*left <= 0) return true;
                wait = std::min(wait, *left);
            }
        }
        if (Now() >= deadline) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Rounded up and at least 1 ms: 0.0123 s left waits 13 ms. Zero would spin, and a negative
        // value would block without limit.
        poll(&connection, 1, std::max(1, static_cast<int>(std::ceil(wait * 1000))));
    }
}

std::optional<Rect> XDesktop::WindowRect(Window window) const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    // The attributes give a position relative to the parent, hence the translation to the root.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    return Rect{x, y, attributes.width, attributes.height};
}

std::string XDesktop::Title(Window window) const {
    char* name = nullptr;
    if (XFetchName(display_, window, &name) == 0 || name == nullptr) return {};
    std::string title = name;
    XFree(name);
    return title;
}

// Climbs to the child of the root that holds the window, or stops at the last one reached if a
// query fails.
unsigned long XDesktop::TopLevel(unsigned long window) const {
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count) == 0) return window;
        if (children != nullptr) XFree(children);
        if (parent == root_ || parent == 0) return window;
        window = parent;
    }
}

int XDesktop::TrayChildren() const {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, tray_, &rootReturn, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    return static_cast<int>(count);
}

std::optional<Rect> XDesktop::Damaged(const XEvent& event) const {
    if (event.type != damageEvent_ + XDamageNotify) return std::nullopt;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    if (damage.damage != rootDamage_) return std::nullopt;
    return Rect{damage.area.x, damage.area.y, damage.area.width, damage.area.height};
}

std::optional<double> XDesktop::MenuDrawn(double timeout) {
    std::optional<Rect> menu;
    double drawn = 0;
    const bool seen = Watch(timeout, [&](const XEvent& event) {
        // Only after a tall enough override-redirect window is mapped can a drawing count; a later
        // such window replaces the earlier one.
        if (event.type == MapNotify && event.xmap.event == root_ && event.xmap.override_redirect != 0) {
            const std::optional<Rect> rect = WindowRect(event.xmap.window);
            if (rect && rect->height >= kMenuMinHeight) {
                menu_ = event.xmap.window;
                menu = rect;
            }
        } else if (const std::optional<Rect> area = Damaged(event); area && menu && area->Covers(*menu)) {
            drawn = Now();
            return true;
        }
        return false;
    });
    if (!seen) return std::nullopt;
    return drawn;
}

std::optional<double> XDesktop::MenuMapped(double timeout) {
    double mapped = 0;
    const bool seen = Watch(timeout, [&](const XEvent& event) {
        if (event.type != MapNotify || event.xmap.event != root_ || event.xmap.override_redirect == 0) return false;
        const std::optional<Rect> rect = WindowRect(event.xmap.window);
        if (!rect || rect->height < kMenuMinHeight) return false;
        mapped = Now();
        menu_ = event.xmap.window;
        return true;
    });
    if (!seen) return std::nullopt;
    return mapped;
}

bool XDesktop::MenuGone(double timeout) {
    XWindowAttributes attributes;
    // The menu may have closed before this call and its event been dropped by another wait, so its
    // present state is asked first.
    if (menu_ == 0 || XGetWindowAttributes(display_, menu_, &attributes) == 0 || attributes.map_state != IsViewable) {
        return true;
    }
    return Watch(timeout, [this](const XEvent& event) {
        return (event.type == UnmapNotify && event.xunmap.window == menu_) ||
               (event.type == DestroyNotify && event.xdestroywindow.window == menu_);
    });
}

// No single event ends this wait, only the quiet spell. With `quiet` at 0.3 and the last drawing
// at 2.0 s, it ends at about 2.3 s and returns 2.0, so the spell is not measured. Drawing that
// goes on until the timeout gives nothing.
std::optional<double> XDesktop::IconDrawn(double timeout, double quiet) {
    std::optional<double> last;
    const bool drawn = Watch(
        timeout,
        [&](const XEvent& event) {
            if (event.type == MapNotify && event.xmap.event == tray_) {
                const std::optional<Rect> rect = WindowRect(event.xmap.window);
                if (rect) iconCentre_ = {rect->x + rect->width / 2, rect->y + rect->height / 2};
                last = Now();
            } else if (last && event.type == damageEvent_ + XDamageNotify &&
                       reinterpret_cast<const XDamageNotifyEvent&>(event).damage == trayDamage_) {
                last = Now();
            }
            return false;
        },
        [&]() -> std::optional<double> {
            if (!last) return std::nullopt;
            return quiet - (Now() - *last);
        });
    if (!drawn) return std::nullopt;
    return last;
}

// While the tray has children, 0.01 makes Watch ask again within about 10 ms. Once it is empty,
// 0.3 s must have passed since the last drawing or the call.
bool XDesktop::TrayEmpty(double timeout) {
    double last = Now();
    return Watch(
        timeout,
        [&](const XEvent& event) {
            if (event.type == damageEvent_ + XDamageNotify &&
                reinterpret_cast<const XDamageNotifyEvent&>(event).damage == trayDamage_) {
                last = Now();
            }
            return false;
        },
        [&]() -> std::optional<double> { return TrayChildren() == 0 ? 0.3 - (Now() - last) : 0.01; });
}

std::optional<double> XDesktop::WindowMapped(const std::string& title, double timeout) {
    Window frame = 0;
    double mapped = 0;
    const bool seen = Watch(timeout, [&](const XEvent& event) {
        if (event.type == ReparentNotify && event.xreparent.event == root_ && event.xreparent.parent != root_ &&
            Title(event.xreparent.window) == title) {
            // The window's direct parent may lie deeper inside the frame, while the root reports
            // the mapping of its own children only.
            frame = TopLevel(event.xreparent.parent);
        } else if (frame != 0 && event.type == MapNotify && event.xmap.window == frame) {
            mapped = Now();
            return true;
        }
        return false;
    });
    if (!seen) return std::nullopt;
    return mapped;
}

// The title is read when the event is handled, so a window already destroyed by then does not
// match.
bool XDesktop::WindowUnmapped(const std::string& title, double timeout) {
    // The window manager gives a window it no longer shows back to the root.
    return Watch(timeout, [&](const XEvent& event) {
        return event.type == ReparentNotify && event.xreparent.event == root_ && event.xreparent.parent == root_ &&
               Title(event.xreparent.window) == title;
    });
}

}  // namespace kelvarin::bench
