// The host's hidden window, a child of the settings window: the tray record names it, so the shell's
// callbacks arrive here; so do the core's timers, the watched sockets' readiness and the menu's choice. It
// hands each to the App as the core's event.
#pragma once

#include <array>
#include <map>

#include "core/loop/event_loop.h"
#include "platform/win32/app_events.h"
#include "platform/win32/win32_api.h"
#include "platform/win32_find/posted_jobs.h"

namespace kelvarin::win32 {

inline constexpr UINT kSocketMessage = WM_APP + 1;      // WSAAsyncSelect's: wParam the socket
inline constexpr UINT kMenuChoiceMessage = WM_APP + 2;  // wParam the chosen MenuEntryId
inline constexpr UINT kWakeMessage = WM_APP + 3;        // events wait to be delivered
inline constexpr UINT kJobMessage = WM_APP + 4;         // jobs wait in posted_

class EventWindow {
public:
    EventWindow(HINSTANCE instance, HWND parent, AppEvents& events);
    EventWindow(const EventWindow&) = delete;
    EventWindow& operator=(const EventWindow&) = delete;
    ~EventWindow();

    [[nodiscard]] HWND Window() const { return window_; }

    // One-shot: the first tick stops the timer.
    void StartTimer(TimerId id, uint32_t ms);
    void StopTimer(TimerId id);
    // Watched one way at a time; watching again changes the way.
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness);
    void UnwatchSocket(tcp::SocketHandle socket);
    // Any thread: the job runs from the message loop, as an event of the App's.
    void PostJob(EventLoop::Job job);
    // The choice comes back through the message loop as MenuEntryChosen.
    void PostMenuChoice(MenuEntryId id);
    // Has the waiting events delivered from the message loop.
    void PostWake();

private:
    struct Timer {
        bool running = false;
        uint32_t generation = 0;  // counts starts and stops: a tick held back is dropped when it is out of date
    };

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nativeId);
    void OnSocket(tcp::SocketHandle socket);
    [[nodiscard]] bool Watched(tcp::SocketHandle socket) const;
    [[nodiscard]] bool ReadyNow(tcp::SocketHandle socket) const;

    HWND window_ = nullptr;
    AppEvents& events_;
    std::array<Timer, 256> timers_{};  // by TimerId
    std::map<tcp::SocketHandle, Readiness> watched_;
    PostedJobs posted_;
};

}  // namespace kelvarin::win32
