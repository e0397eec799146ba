// What the host hears of the PC on Windows, for the core's PcWatch: a hidden top-level window of its own, as
// the system broadcasts the power and session messages to top-level windows alone. It listens only for what
// the watch asks: WM_POWERBROADCAST's suspend and resume, the console display's state (registered while
// asked, and with Modern Standby while the sleep is), the session's lock and unlock (registered while asked), the
// session's end, and the input's idle time on a timer. A held sleep or shutdown waits inside its message, the core's
// loop served meanwhile, until LetGo or a bound below Windows' own.
#pragma once

#include <functional>
#include <optional>

#include "platform/win32/hold_wait.h"
#include "platform/win32/idle_watch.h"
#include "platform/win32/pc_power_messages.h"

namespace kelvarin::win32 {

// Windows waits about 2 s for an answer to PBT_APMSUSPEND, and then sleeps anyway.
inline constexpr DWORD kSleepHoldMs = 1800;
// Past the core's own bound of 4 s, and before Wine's and Windows' 5 s with a program that holds the end.
inline constexpr DWORD kShutdownHoldMs = 4500;

class PcPowerWatch {
public:
    struct Parts {
        HINSTANCE instance = nullptr;
        // The program's main window, named in the system's list of what holds the shutdown.
        HWND mainWindow = nullptr;
        LoopWindows loop;
        // Gives what is heard to the App; false when the App cannot hear it now (it is in the middle of a
        // request of its own), and then a sleep or shutdown is not held for it.
        std::function<bool(PcEvent)> heard;
        // The session ends: the program ends as it does without the watch.
        std::function<void()> sessionEnded;
        // The PC sleeps in Modern Standby: its display's turning off and on is its sleep and wake.
        bool modernStandby = false;
    };

    explicit PcPowerWatch(Parts parts);
    PcPowerWatch(const PcPowerWatch&) = delete;
    PcPowerWatch& operator=(const PcPowerWatch&) = delete;
    ~PcPowerWatch();

    [[nodiscard]] HWND Window() const { return window_; }

    void Watch(const PcWatch& watch);
    // Ends the hold at hand; without one it does nothing.
    void LetGo() { held_ = false; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPowerBroadcast(WPARAM event, LPARAM data);
    LRESULT OnQueryEndSession(LPARAM reason);
    LRESULT OnEndSession(bool ending);
    void OnIdleLook();
    // Tells the event; a sleep or shutdown that the watch holds is held from here until LetGo.
    void Tell(PcEvent event);
    void Hold(DWORD boundMs);

    Parts parts_;
    HWND window_ = nullptr;
    PcWatch watch_;
    PowerBroadcasts broadcasts_;
    HPOWERNOTIFY displayNotify_ = nullptr;
    bool sessionNotify_ = false;
    std::optional<IdleTracker> idle_;
    bool held_ = false;
    bool shutdownBlocked_ = false;  // the reason is given to the system
};

}  // namespace kelvarin::win32
