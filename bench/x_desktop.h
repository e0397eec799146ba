// The X desktop as the tray benchmark sees it: the user's input through XTEST, and when windows are mapped and
// drawn, seen through the server's own events (a map, a reparenting, and the DAMAGE extension's report of
// every drawing), read on this process's monotonic clock.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Xlib's own, declared here so that its macros stay out of the benchmarks' sources.
struct _XDisplay;
union _XEvent;

namespace kelvarin::bench {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    [[nodiscard]] bool Covers(const Rect& other) const;
};

// Seconds on CLOCK_MONOTONIC, the clock of every time here.
double Now();

class XDesktop {
public:
    // Connects to `display` and finds the XEmbed tray's window (icewm's "SystemTray"); Problem() says what failed.
    explicit XDesktop(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    [[nodiscard]] const std::string& Problem() const { return problem_; }

    // Drops what happened so far: each wait sees only what comes after.
    void Forget();
    // Input, sent at once after a Forget; the time it was sent.
    double Click(unsigned button);
    double Key(const char* keysym);
    void MoveTo(int x, int y);

    // Each waits from now until `timeout` seconds have passed and gives the time of what it waited for.
    // A tall override-redirect window (a menu) mapped, and drawn: its first drawing over the whole of it.
    std::optional<double> MenuDrawn(double timeout);
    std::optional<double> MenuMapped(double timeout);
    // The menu seen last is no longer mapped.
    bool MenuGone(double timeout);
    // An icon docked in the tray, and drawn: the tray's last drawing before `quiet` seconds without any. Its
    // centre is kept for IconCentre.
    std::optional<double> IconDrawn(double timeout, double quiet = 0.3);
    // The tray holds no icon, and has been quiet.
    bool TrayEmpty(double timeout);
    // The frame of a window of this title mapped by the window manager, and the window's own end.
    std::optional<double> WindowMapped(const std::string& title, double timeout);
    bool WindowUnmapped(const std::string& title, double timeout);
    [[nodiscard]] std::pair<int, int> IconCentre() const { return iconCentre_; }

private:
    // Runs `seen` on each event until it says done or the time is up; `idle` is asked when no event came for
    // the time it gives (none: wait on), and may end the wait too.
    bool Watch(double timeout, const std::function<bool(const _XEvent&)>& seen,
               const std::function<std::optional<double>()>& idleFor = nullptr);
    [[nodiscard]] std::optional<Rect> WindowRect(unsigned long window) const;
    [[nodiscard]] std::string Title(unsigned long window) const;
    [[nodiscard]] int TrayChildren() const;
    // The window's ancestor that is a child of the root: the window manager's frame of it.
    [[nodiscard]] unsigned long TopLevel(unsigned long window) const;
    [[nodiscard]] std::optional<Rect> Damaged(const _XEvent& event) const;

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;  // windows and damages are XIDs
    unsigned long tray_ = 0;
    int damageEvent_ = 0;
    unsigned long rootDamage_ = 0;
    unsigned long trayDamage_ = 0;
    unsigned long menu_ = 0;
    std::pair<int, int> iconCentre_{0, 0};
    std::string problem_;
};

}  // namespace kelvarin::bench
