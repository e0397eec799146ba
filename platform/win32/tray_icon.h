// The program's icon in the notification area, through the one tray record: the icon with its tooltip, the
// balloon that shows a notice, the icon as normal again, and its removal. Each call changes only the fields
// it names and passes the record on as the calls before it left it.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/notify_icon_record.h"
#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The icon's number among the program's icons, and the message that the shell's callbacks arrive as: the
// event's message number is in the low word of lParam.
inline constexpr uint32_t kTrayIconId = 123;
inline constexpr UINT kTrayCallbackMessage = WM_MOUSEMOVE;
// The time a balloon is asked to stay; the shell holds it within limits of its own and reports its end.
inline constexpr uint32_t kBalloonTimeoutMs = 900000;

class TrayIcon {
public:
    // What takes each call: Shell_NotifyIconA, or what a test records.
    using Shell = std::function<bool(DWORD message, NOTIFYICONDATAA& record)>;
    static Shell SystemShell();

    // The shell's callbacks go to `window`; `icon` is what the area shows.
    TrayIcon(HWND window, HICON icon, Shell shell);

    // NIM_ADD with the icon, the tooltip and the callback; NIM_SETVERSION when that succeeded. False when the
    // shell did not take the icon.
    bool Add(const std::string& tooltip);
    // NIM_DELETE.
    void Remove();
    // The icon as normal, then the balloon; false when the shell did not take the balloon.
    bool ShowBalloon(const std::string& title, const std::string& text);
    // The icon as normal again.
    void EndBalloon();

private:
    bool Send(DWORD message);
    bool ShowNormalIcon();

    NotifyIconRecord record_;
    uint32_t window_;
    uint32_t icon_;
    Shell shell_;
};

}  // namespace kelvarin::win32
