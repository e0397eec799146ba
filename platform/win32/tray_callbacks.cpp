/*
 * Translates the shell's mouse and balloon callbacks into the core's tray events by a plain
 * switch, keeping no state.
 */
#include "platform/win32/tray_callbacks.h"

namespace kelvarin::win32 {

std::optional<TrayEvent> TrayEventFromCallback(UINT event, Point pointer) {
    switch (event) {
        case WM_LBUTTONDOWN:
            return MenuRequested{MouseButton::Left, pointer};
        // Windows sends WM_LBUTTONDOWN for the first press of a double click, so a MenuRequested
        // comes before this RestoreRequested.
        case WM_LBUTTONDBLCLK:
            return RestoreRequested{};
        case WM_RBUTTONUP:
            return MenuRequested{MouseButton::Right, pointer};
        case NIN_BALLOONHIDE:  // another balloon took its place, or the icon went
            return NoticeEnded{NoticeEndReason::Replaced};
        case NIN_BALLOONTIMEOUT:
            return NoticeEnded{NoticeEndReason::TimedOut};
        case NIN_BALLOONUSERCLICK:
            return NoticeEnded{NoticeEndReason::Clicked};
        default:
            return std::nullopt;
    }
}

}  // namespace kelvarin::win32
