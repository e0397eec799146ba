// The tray record, the balloon and the pointer: plain functions over the host's shell and
// pointer services.
#pragma once

#include <cstdint>
#include <string>

#include "core/tray/tray_icon_data.h"
#include "core/platform.h"

namespace kelvarin {

class modAPI {
public:
    explicit modAPI(Platform& host) : host_(host) {}

    NotifyIconData TrayIconData{};  // the one tray record, shared by every tray call

    // Whether the shell took the balloon, or the message.
    bool ShowBalloon(const std::string& text, const std::string& title, uint32_t infoFlags, uint32_t timeoutMs);
    bool NotifyIcon(uint32_t message) { return host_.ShellNotifyIcon(message, TrayIconData); }

    // The pointer in screen pixels (window 0) or in that window's client coordinates; 0 on failure.
    int32_t GetCursorX(uint32_t window) const;
    int32_t GetCursorY(uint32_t window) const;
    void SetCursorXY(int32_t x, int32_t y, uint32_t window) const;

private:
    Point CursorIn(uint32_t window) const;

    Platform& host_;
};

}  // namespace kelvarin
