// A host without window, tray or pointer whose reply window ends as soon as the reply is in.
// Thousands of exchanges in a row would take hours with the real 0.2 s; with this host they show in
// seconds whether the costs that can grow (descriptors, memory, time per exchange) do grow. It serves
// benchmarks, soak runs and fuzzing only; the program itself always waits the full window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app/frmMain.h"
#include "platform/platform.h"

namespace kelvarin::testing {

class ReplyReadyHost final : public Platform {
public:
    // Thrown by EndProgram: the caller's stack is all ours.
    struct Ended {
        int status;
    };

    // The form whose TV link the wait watches.
    frmMain* form = nullptr;
    // Runs at the start of every wait, before the link is watched (e.g. the TV's side answering).
    std::function<void()> onWait;
    // The longest a wait really waits for the reply before the window is skipped. A fuzzer whose TV
    // answers before the wait can shorten it, so that a TV that stays silent costs no 0.2 s.
    double longestRealWaitSeconds = kReplyWindowSeconds;
    // Notices and message boxes, as "title: text"; without a tray icon every notice is one.
    std::vector<std::string> messages;

    WindowState GetWindowState() override { return WindowState::Normal; }
    void SetWindowState(WindowState /*state*/) override {}
    void SetWindowVisible(bool /*visible*/) override {}
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
    void ControlChanged(ControlId /*id*/) override {}
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    std::string InputBox(const std::string& /*prompt*/, const std::string& /*title*/,
                         const std::string& /*defaultText*/, int32_t /*leftTwips*/, int32_t /*topTwips*/) override {
        return {};
    }
    int32_t TwipsPerPixelX() override { return 15; }
    int32_t TwipsPerPixelY() override { return 15; }
    ScreenRect ScreenWorkArea() override { return {}; }
    int PopupMenu(const std::vector<PopupItem>& /*items*/, uint32_t /*flags*/) override { return -1; }
    void SetTimer(bool /*enabled*/, uint32_t /*intervalMs*/) override {}
    void ProcessPendingEvents() override {}
    // Returns when the TV link has something to read or the time is up; the rest of the window is
    // skipped on the clock, so the exchange goes straight on to collecting.
    void WaitForEvents(double seconds) override;
    double Clock() override;
    void Sleep(uint32_t ms) override { skippedSeconds_ += ms / 1000.0; }
    std::string ProgramFolder() override { return "."; }
    bool SetWorkingDirectory(const std::string& /*folder*/) override { return true; }
    std::string CommandLine() override { return {}; }
    [[noreturn]] void EndProgram(int exitStatus) override { throw Ended{exitStatus}; }
    bool ShellNotifyIcon(uint32_t /*message*/, const NotifyIconData& /*record*/) override { return false; }
    uint32_t TrayWindowHandle() override { return 0; }
    uint32_t ProgramIconHandle() override { return 0; }
    bool GetCursorPos(Point& /*point*/) override { return false; }
    bool SetCursorPos(int32_t /*x*/, int32_t /*y*/) override { return false; }
    bool ScreenToClient(uint32_t /*window*/, Point& /*point*/) override { return false; }
    bool ClientToScreen(uint32_t /*window*/, Point& /*point*/) override { return false; }

private:
    double skippedSeconds_ = 0;
};

}  // namespace kelvarin::testing
