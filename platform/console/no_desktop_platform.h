// The services of a host without a desktop: no window to show, no tray, no pointer, nobody to answer a
// box or pick from a menu. The console host builds on it, and so does the benchmark host.
#pragma once

#include <string>
#include <vector>

#include "core/platform.h"

namespace kelvarin {

class NoDesktopPlatform : public Platform {
public:
    WindowState GetWindowState() override { return state_; }
    void SetWindowState(WindowState state) override { state_ = state; }
    void SetWindowVisible(bool /*visible*/) override {}
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
    void ControlChanged(ControlId /*id*/) override {}
    // Nobody is there to type: the box counts as cancelled.
    std::string InputBox(const std::string& /*prompt*/, const std::string& /*title*/,
                         const std::string& /*defaultText*/, int32_t /*leftTwips*/, int32_t /*topTwips*/) override {
        return {};
    }
    int32_t TwipsPerPixelX() override { return 15; }
    int32_t TwipsPerPixelY() override { return 15; }
    ScreenRect ScreenWorkArea() override { return {}; }
    // There is no tray to open a menu from.
    int PopupMenu(const std::vector<PopupItem>& /*items*/, uint32_t /*flags*/) override { return -1; }
    void SetTimer(bool /*enabled*/, uint32_t /*intervalMs*/) override {}
    void ProcessPendingEvents() override {}
    // No shell: the icon is never shown, so notices come out as messages.
    bool ShellNotifyIcon(uint32_t /*message*/, const NotifyIconData& /*record*/) override { return false; }
    uint32_t TrayWindowHandle() override { return 0; }
    uint32_t ProgramIconHandle() override { return 0; }
    bool GetCursorPos(Point& /*point*/) override { return false; }
    bool SetCursorPos(int32_t /*x*/, int32_t /*y*/) override { return false; }
    bool ScreenToClient(uint32_t /*window*/, Point& /*point*/) override { return false; }
    bool ClientToScreen(uint32_t /*window*/, Point& /*point*/) override { return false; }
    // Nobody is there to type a login.
    LoginAnswer LoginDialog(TvLogin& /*login*/) override { return LoginAnswer::Cancelled; }

private:
    WindowState state_ = WindowState::Normal;
};

}  // namespace kelvarin
