// The host's hidden window, a child of the settings window: the tray record names it, so the shell's
// callbacks arrive here; so does the menu's choice. It hands each to the App as the core's event. (The core's
// timers, sockets and jobs are the host's WindowLoop's.)
#pragma once

#include "platform/win32/app_events.h"
#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

inline constexpr UINT kMenuChoiceMessage = WM_APP + 2;  // wParam the chosen MenuEntryId
inline constexpr UINT kWakeMessage = WM_APP + 3;        // events wait to be delivered

class EventWindow {
public:
    EventWindow(HINSTANCE instance, HWND parent, AppEvents& events);
    EventWindow(const EventWindow&) = delete;
    EventWindow& operator=(const EventWindow&) = delete;
    ~EventWindow();

    [[nodiscard]] HWND Window() const { return window_; }

    // The choice comes back through the message loop as MenuEntryChosen.
    void PostMenuChoice(MenuEntryId id);
    // Has the waiting events delivered from the message loop.
    void PostWake();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    AppEvents& events_;
};

}  // namespace kelvarin::win32
