// The program's host on Windows: the core's requests carried out on the Win32 API, and the windows
// through which the user's and the shell's doings reach the App.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/app_events.h"
#include "platform/win32/credential_store.h"
#include "platform/win32/event_window.h"
#include "platform/win32/follow_pc_dialog.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/neighbour_table.h"
#include "platform/win32/pc_power_win32.h"
#include "platform/win32/remote_window.h"
#include "platform/win32/settings_window.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32_find/tv_finder.h"
#include "platform/win32_find/window_loop.h"

namespace kelvarin::win32 {

class Win32Host final : public SettingsWindowHost,
                        public Dialogs,
                        public Screen,
                        public Tray,
                        public NoticeArea,
                        public RemoteWindowHost,
                        public EventLoop,
                        public TvSearchHost,
                        public Process,
                        public SignInEntryHost,
                        public LoginStoreAccess,
                        public PcPowerHost,
                        public FollowPcDialogHost {
public:
    explicit Win32Host(HINSTANCE instance, TrayIcon::Shell shell = TrayIcon::SystemShell());

    // What the core is given of this host.
    [[nodiscard]] Platform Parts();
    // From here on the windows' events go to the App.
    void Attach(App& app);
    // Dispatches events until WM_QUIT.
    int Run() { return pump_.Run(); }

    WindowState GetWindowState() override { return window_.State(); }
    void SetWindowState(WindowState state) override;
    void SetWindowVisible(bool visible) override;
    void SetTaskbarButtonVisible(bool visible) override;
    void ShowText(Control control, const std::string& text) override;
    void ShowTicked(Control control, bool ticked) override;
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    QuestionAnswer AskYesNo(const std::string& text, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         Point topLeft) override;
    LoginAnswer LoginDialog(TvLogin& login) override;
    std::optional<TvListing> FindTvDialog(const TvSearchRequest& search, const std::vector<TvListing>& listed) override;
    std::optional<FollowPcOptions> FollowPcDialog(const FollowPcOptions& options) override;
    void FollowPcInputLearned(uint8_t input, const std::string& status) override;
    void WatchPc(const PcWatch& watch) override { power_.Watch(watch); }
    void LetPcGo() override { power_.LetGo(); }
    void StartTvSearch(const TvSearchRequest& request) override;
    double LayoutScale() override;
    ScreenRect ScreenWorkArea() override;
    std::vector<ScreenRect> ScreenWorkAreas() override;
    std::optional<Point> PointerPosition() override;
    bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) override;
    void RemoveTrayIcon() override;
    // The shell draws no menu of its own: the one popped up is made anew each time.
    void TrayMenuChanged(const std::vector<MenuLine>& /*menu*/) override {}
    void PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) override;
    bool ShowNotice(const Notice& notice) override;
    void EndNotice() override;
    void StartTimer(TimerId id, uint32_t ms) override { loop_.StartTimer(id, ms); }
    void StopTimer(TimerId id) override { loop_.StopTimer(id); }
    double Clock() override { return loop_.Clock(); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override { loop_.WatchSocket(socket, readiness); }
    void UnwatchSocket(tcp::SocketHandle socket) override { loop_.UnwatchSocket(socket); }
    // The job runs as an event of the App's: held back while a request of the App's is carried out.
    void PostJob(Job job) override;
    std::string ProgramFolder() override;
    bool SetWorkingDirectory(const std::string& folder) override;
    [[noreturn]] void EndProgram(int exitStatus) override;
    bool AutostartEnabled() override;
    bool SetAutostart(bool on) override;
    LoginStore& TvLoginStore() override { return loginStore_; }
    void ShowRemoteWindow(const RemoteWindowView& view) override;
    void CloseRemoteWindow() override;
    std::optional<Point> RemoteWindowPlace() override { return remote_.Place(); }
    void SetRemoteOnTop(bool onTop) override;
    void RemoteStatusChanged(const std::string& text) override { remote_.ShowStatus(text); }

private:
    HINSTANCE instance_;
    HICON programIcon_;
    AppEvents events_;
    SettingsWindow window_;
    RemoteWindow remote_;
    EventWindow eventWindow_;
    WindowLoop loop_;
    TrayIcon tray_;
    // Also where the session's end arrives, with or without a watch.
    PcPowerWatch power_;
    MessagePump pump_;
    CredentialStore loginStore_;
    SystemNeighbourTable neighbours_;
    // The dialog's search apart from the first start's, which may still run when the dialog opens.
    TvFinder dialogSearch_;
    TvFinder backgroundSearch_;
    std::vector<TvListing> backgroundFound_;
    FollowPcDialogView followPc_;
};

}  // namespace kelvarin::win32
