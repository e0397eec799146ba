/*
 * Fills the shared tray record for balloons and moves pointer positions between screen pixels and
 * a window's client coordinates, where window 0 means the screen itself.
 */
#include "core/tray/modAPI.h"

namespace kelvarin {

bool modAPI::ShowBalloon(const std::string& text, const std::string& title, uint32_t infoFlags, uint32_t timeoutMs) {
    SetText(TrayIconData.szInfo, text);
    SetText(TrayIconData.szInfoTitle, title);
    TrayIconData.uTimeout = timeoutMs;
    TrayIconData.dwInfoFlags = infoFlags;
    // With NIF_INFO alone the shell takes just the balloon fields and leaves icon, tip and
    // callback message as they are.
    TrayIconData.uFlags = NIF_INFO;
    return NotifyIcon(NIM_MODIFY);
}

Point modAPI::CursorIn(uint32_t window) const {
    Point p{};
    if (!host_.GetCursorPos(p)) p = Point{};
    if (window != 0) host_.ScreenToClient(window, p);
    return p;
}

int32_t modAPI::GetCursorX(uint32_t window) const { return CursorIn(window).x; }
int32_t modAPI::GetCursorY(uint32_t window) const { return CursorIn(window).y; }

void modAPI::SetCursorXY(int32_t x, int32_t y, uint32_t window) const {
    Point p{x, y};
    if (window != 0) host_.ClientToScreen(window, p);
    host_.SetCursorPos(p.x, p.y);
}

}  // namespace kelvarin
