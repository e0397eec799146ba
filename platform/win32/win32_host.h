// The program's host on Windows: every service of the platform interface, on the Win32 API.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/credential_store.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/settings_window.h"

namespace kelvarin::win32 {

class Win32Host final : public Platform {
public:
    explicit Win32Host(HINSTANCE instance);

    // The form whose handlers the windows call.
    void Attach(frmMain& form);
    // Dispatches events until WM_QUIT.
    int Run() { return pump_.Run(); }

    WindowState GetWindowState() override { return window_.State(); }
    void SetWindowState(WindowState state) override { window_.SetState(state); }
    void SetWindowVisible(bool visible) override { window_.SetVisible(visible); }
    void SetTaskbarButtonVisible(bool visible) override { window_.SetTaskbarButton(visible); }
    void ControlChanged(ControlId id) override { window_.Refresh(id); }
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         int32_t leftTwips, int32_t topTwips) override;
    int32_t TwipsPerPixelX() override;
    int32_t TwipsPerPixelY() override;
    ScreenRect ScreenWorkArea() override;
    int PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) override;
    void SetTimer(bool enabled, uint32_t intervalMs) override { window_.SetPopupTimer(enabled, intervalMs); }
    void ProcessPendingEvents() override { pump_.DispatchPending(); }
    void WaitForEvents(double seconds) override { pump_.WaitAndDispatch(seconds); }
    double Clock() override;
    void Sleep(uint32_t ms) override { ::Sleep(ms); }
    std::string ProgramFolder() override;
    bool SetWorkingDirectory(const std::string& folder) override;
    std::string CommandLine() override;
    [[noreturn]] void EndProgram(int exitStatus) override;
    bool ShellNotifyIcon(uint32_t message, const NotifyIconData& record) override;
    uint32_t TrayWindowHandle() override { return ToCoreHandle(window_.TrayWindow()); }
    uint32_t ProgramIconHandle() override { return ToCoreHandle(programIcon_); }
    bool GetCursorPos(Point& point) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    bool ScreenToClient(uint32_t window, Point& point) override;
    bool ClientToScreen(uint32_t window, Point& point) override;
    LoginStore& TvLoginStore() override { return loginStore_; }
    LoginAnswer LoginDialog(TvLogin& login) override;

private:
    HINSTANCE instance_;
    HICON programIcon_;
    SettingsWindow window_;
    MessagePump pump_;
    double ticksPerSecond_;
    CredentialStore loginStore_;
};

}  // namespace kelvarin::win32
