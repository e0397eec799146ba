// The Qt 6 Widgets host: every service of the platform interface carried out with Qt, and Qt's events
// delivered to the core's handlers. It holds no behaviour of the program; frmMain decides everything.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link/unavailable_login_store.h"
#include "core/platform.h"
#include "platform/qt/settings_window.h"
#include "platform/qt/tray_shell.h"

namespace kelvarin {
class frmMain;
}

namespace kelvarin::qt {

inline constexpr uint32_t kProgramIconHandle = 1;
inline constexpr uint32_t kTrayWindowHandle = 2;  // picTray's, where the tray callbacks go

class QtHost final : public Platform {
public:
    // `arguments`: the program's, without its name, as given (before Qt took its own options).
    // `loginStore`: where the TV's login is kept; by default nowhere.
    QtHost(std::vector<std::string> arguments, std::string programFolder,
           std::unique_ptr<LoginStore> loginStore = std::make_unique<UnavailableLoginStore>());
    ~QtHost() override;

    // The form whose handlers get the events; builds the settings window from its layout.
    void Attach(frmMain& form);
    // Runs the form's Load, as the program's start.
    void Load();

    [[nodiscard]] SettingsWindow& Window() { return *window_; }
    [[nodiscard]] TrayShell& Tray() { return *tray_; }

    WindowState GetWindowState() override;
    void SetWindowState(WindowState state) override;
    void SetWindowVisible(bool visible) override;
    // X11 taskbars list exactly the mapped top-level windows: the button comes and goes with the window.
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
    void ControlChanged(ControlId id) override;
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         int32_t leftTwips, int32_t topTwips) override;
    int32_t TwipsPerPixelX() override;
    int32_t TwipsPerPixelY() override;
    ScreenRect ScreenWorkArea() override;
    int PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) override;
    void SetTimer(bool enabled, uint32_t intervalMs) override;
    void ProcessPendingEvents() override;
    void WaitForEvents(double seconds) override;
    double Clock() override;
    void Sleep(uint32_t ms) override;
    std::string ProgramFolder() override { return programFolder_; }
    bool SetWorkingDirectory(const std::string& folder) override;
    std::string CommandLine() override;
    [[noreturn]] void EndProgram(int exitStatus) override;
    bool ShellNotifyIcon(uint32_t message, const NotifyIconData& record) override;
    uint32_t TrayWindowHandle() override { return kTrayWindowHandle; }
    uint32_t ProgramIconHandle() override { return kProgramIconHandle; }
    bool GetCursorPos(Point& point) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    bool ScreenToClient(uint32_t window, Point& point) override;
    bool ClientToScreen(uint32_t window, Point& point) override;
    LoginStore& TvLoginStore() override { return *loginStore_; }
    LoginAnswer LoginDialog(TvLogin& login) override;

private:
    // Runs a handler of the form. No exception may unwind through Qt's event loop: one that escapes the
    // core ends the process here (std::terminate), and nothing reaches the form once the program ends.
    void Deliver(const std::function<void(frmMain&)>& handler) noexcept;
    // Later, from the event loop, as a window message would arrive.
    void Post(std::function<void(frmMain&)> handler);
    void TrayCallback(uint32_t message, uint32_t event, std::optional<QPoint> pressedAt);
    [[nodiscard]] QPoint Pointer() const;
    [[nodiscard]] std::optional<QPoint> ClientOrigin(uint32_t window) const;
    [[nodiscard]] double LogicalDpi() const;

    std::vector<std::string> arguments_;
    std::string programFolder_;
    QIcon icon_;
    frmMain* form_ = nullptr;
    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<TrayShell> tray_;
    QTimer popupTimer_;
    // The pointer's place at the press being delivered; the menu it opens takes it.
    std::optional<QPoint> pressedAt_;
    bool ending_ = false;
    std::unique_ptr<LoginStore> loginStore_;
};

}  // namespace kelvarin::qt
