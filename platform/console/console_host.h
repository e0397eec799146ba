// The program without a display: one command from the command line, reports on stderr.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelvarin {

class ConsoleHost final : public Platform {
public:
    ConsoleHost(std::vector<std::string> arguments, std::string programFolder);

    WindowState GetWindowState() override { return state_; }
    void SetWindowState(WindowState state) override { state_ = state; }
    void SetWindowVisible(bool /*visible*/) override {}
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
    void ControlChanged(ControlId /*id*/) override {}
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // Nobody is there to type: the box counts as cancelled.
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         int32_t leftTwips, int32_t topTwips) override;
    int32_t TwipsPerPixelX() override { return 15; }
    int32_t TwipsPerPixelY() override { return 15; }
    ScreenRect ScreenWorkArea() override { return {}; }
    // There is no tray to open a menu from.
    int PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) override;
    void SetTimer(bool /*enabled*/, uint32_t /*intervalMs*/) override {}
    void ProcessPendingEvents() override {}
    void WaitForEvents(double seconds) override;
    double Clock() override;
    void Sleep(uint32_t ms) override;
    std::string ProgramFolder() override { return programFolder_; }
    bool SetWorkingDirectory(const std::string& folder) override;
    std::string CommandLine() override;
    [[noreturn]] void EndProgram(int exitStatus) override;
    // No shell: the icon is never shown, so notices come out as messages.
    bool ShellNotifyIcon(uint32_t /*message*/, const NotifyIconData& /*record*/) override { return false; }
    uint32_t TrayWindowHandle() override { return 0; }
    uint32_t ProgramIconHandle() override { return 0; }
    bool GetCursorPos(Point& /*point*/) override { return false; }
    bool SetCursorPos(int32_t /*x*/, int32_t /*y*/) override { return false; }
    bool ScreenToClient(uint32_t /*window*/, Point& /*point*/) override { return false; }
    bool ClientToScreen(uint32_t /*window*/, Point& /*point*/) override { return false; }

private:
    std::vector<std::string> arguments_;
    std::string programFolder_;
    WindowState state_ = WindowState::Normal;
};

// One line for stderr: "title: text", line breaks folded into spaces.
std::string ConsoleReportLine(const std::string& text, const std::string& title);

// Exit status when the tray was asked for but there is no desktop to show it on.
inline constexpr int kExitNoDesktop = 2;
inline constexpr const char* kNoDesktopMessage =
    "Kelvarin: the tray icon needs a desktop, and no display was found. To send one command to the TV, run: "
    "kelvarin /CMD=POWR0";

// Runs the program without a display and returns its exit status.
int RunConsole(const std::vector<std::string>& arguments);

}  // namespace kelvarin
