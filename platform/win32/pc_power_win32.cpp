/*
 * Hears the system's power, session and idle news on a hidden window and passes it to the core as
 * PcEvent. Watch turns the system notifications and the idle timer on and off to match what is
 * asked; the window's messages then come through Procedure to Handle, and events go out through
 * Tell. Tell and Hold share held_: Tell leaves it set when a sleep or shutdown is to wait for the
 * core, and Hold, called before the message returns, serves the core's loop until it clears or the
 * bound passes.
 */
#include "platform/win32/pc_power_win32.h"

#include <wtsapi32.h>

#include <utility>

#include "platform/win32/window_classes.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

constexpr UINT_PTR kIdleTimer = 1;
constexpr DWORD kIdleRetryMs = 10000;  // after GetLastInputInfo failed
// Shown by Windows beside the program's name while the shutdown waits for it.
constexpr const wchar_t* kShutdownReason = L"Turning the TV off";

// A shutdown or restart; not a sign-out, nor a program closed so that its file can be replaced.
bool IsShutdown(LPARAM reason) { return (reason & (ENDSESSION_LOGOFF | ENDSESSION_CLOSEAPP)) == 0; }

}  // namespace

PcPowerWatch::PcPowerWatch(Parts parts) : parts_(std::move(parts)), broadcasts_(parts_.modernStandby) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = parts_.instance;
    windowClass.lpszClassName = kPowerWindowClass;
    RegisterClassExA(&windowClass);
    // Top-level and never shown: a message-only window would hear no broadcast.
    window_ = CreateWindowExA(0, kPowerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, parts_.instance, this);
}

PcPowerWatch::~PcPowerWatch() {
    // Before the window goes: the unregistering and KillTimer in Watch still need its handle.
    Watch({});
    DestroyWindow(window_);
}

void PcPowerWatch::Watch(const PcWatch& watch) {
    const PcWatch before = std::exchange(watch_, watch);
    // Withdrawing the hold also ends a wait under way, as Hold's loop looks at held_ between
    // messages.
    if (!watch.holdSleep) held_ = false;
    // With Modern Standby the display's state is the sleep's too.
    const bool display = watch.screen || (parts_.modernStandby && watch.sleep);
    if (display && displayNotify_ == nullptr) {
        // With an old off still remembered, an "on" reported at registering would be told as
        // ScreenOn.
        broadcasts_.ForgetScreen();
        displayNotify_ = RegisterPowerSettingNotification(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
    } else if (!display && displayNotify_ != nullptr) {
        UnregisterPowerSettingNotification(displayNotify_);
        displayNotify_ = nullptr;
    }
    if (watch.lock && !sessionNotify_) {
        sessionNotify_ = WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION) != FALSE;
    } else if (!watch.lock && sessionNotify_) {
        WTSUnRegisterSessionNotification(window_);
        sessionNotify_ = false;
    }
    if (watch.idleMinutes == 0) {
        KillTimer(window_, kIdleTimer);
        idle_.reset();
    } else if (!idle_ || watch.idleMinutes != before.idleMinutes) {
        // Unchanged minutes keep the tracker, so an Idle already told is not told again. New ones
        // start afresh and look at once: 10 changed to 5 after 7 quiet minutes tells Idle from
        // within Watch.
        idle_.emplace(watch.idleMinutes);
        OnIdleLook();
    }
}

LRESULT CALLBACK PcPowerWatch::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = WindowOwner<PcPowerWatch>(window, message, lParam);
    // Messages sent while CreateWindowExA still runs come before window_ is assigned, and take the
    // default path.
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT PcPowerWatch::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_POWERBROADCAST:
            return OnPowerBroadcast(wParam, lParam);
        case WM_WTSSESSION_CHANGE:
            if (const std::optional<PcEvent> event = SessionChangeEvent(wParam); event && watch_.lock) Tell(*event);
            return 0;
        case WM_QUERYENDSESSION:
            return OnQueryEndSession(lParam);
        case WM_ENDSESSION:
            return OnEndSession(wParam != FALSE);
        case WM_TIMER:
            if (wParam == kIdleTimer) OnIdleLook();
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

LRESULT PcPowerWatch::OnPowerBroadcast(WPARAM event, LPARAM data) {
    for (const PcEvent heard : broadcasts_.Heard(event, data, watch_)) {
        Tell(heard);
        // Windows goes on to sleep once this message has returned.
        if (heard == PcEvent::Sleeping) Hold(kSleepHoldMs);
    }
    return TRUE;
}

LRESULT PcPowerWatch::OnQueryEndSession(LPARAM reason) {
    if (watch_.shutdown && IsShutdown(reason)) {
        Tell(PcEvent::ShuttingDown);
        // Still held only if the core took up the event and has not let go already; the wait
        // itself comes with WM_ENDSESSION.
        if (held_) {
            ShutdownBlockReasonCreate(parts_.mainWindow, kShutdownReason);
            shutdownBlocked_ = true;
        }
    }
    return TRUE;
}

LRESULT PcPowerWatch::OnEndSession(bool ending) {
    // The program ends once this message has returned, or inside it.
    if (ending) Hold(kShutdownHoldMs);
    // Also when ending is false, the shutdown having been called off, so that the reason does not
    // linger.
    if (shutdownBlocked_) {
        ShutdownBlockReasonDestroy(parts_.mainWindow);
        shutdownBlocked_ = false;
    }
    if (ending) parts_.sessionEnded();
    return 0;
}

void PcPowerWatch::OnIdleLook() {
    if (!idle_) return;
    LASTINPUTINFO input{};
    input.cbSize = sizeof input;
    if (!GetLastInputInfo(&input)) {
        SetTimer(window_, kIdleTimer, kIdleRetryMs, nullptr);
        return;
    }
    const IdleTracker::Look look = idle_->At(GetTickCount(), input.dwTime);
    // Set before Tell: if the core calls Watch while hearing the event, a timer set afterwards
    // would replace the one that call chose.
    SetTimer(window_, kIdleTimer, look.nextLookMs, nullptr);
    if (look.event) Tell(*look.event);
}

void PcPowerWatch::Tell(PcEvent event) {
    // Before the event: the core may let the PC go while it hears it.
    if (watch_.holdSleep && StopsThePc(event)) held_ = true;
    if (!parts_.heard(event)) held_ = false;
}

void PcPowerWatch::Hold(DWORD boundMs) {
    if (held_)
        ServeLoopUntil(
            parts_.loop, [this] { return !held_; }, boundMs);
    held_ = false;
}

}  // namespace kelvarin::win32
