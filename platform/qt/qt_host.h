// The Qt 6 Widgets host: the core's requests carried out with Qt, and what the user and the system do
// delivered to the App from Qt's event loop. The sign-in entry, the login store and the neighbour table are
// the POSIX host's, shared with the console host. It holds no behaviour of the program; the App
// decides everything.
#pragma once

#include <QIcon>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/tv_search.h"
#include "core/link/unavailable_login_store.h"
#include "core/platform.h"
#include "core/tray/tray_events.h"
#include "platform/posix/host_parts.h"
#include "platform/posix/neighbour_table.h"
#include "platform/posix/posix_process.h"
#include "platform/qt/follow_pc_dialog.h"
#include "platform/qt/pc_power.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/remote_window.h"
#include "platform/qt/settings_window.h"
#include "platform/qt/tray_shell.h"
#include "platform/qt/tv_search_module.h"
#include "platform/qt_loop/qt_event_loop.h"

namespace kelvarin {
class App;
}

namespace kelvarin::qt {

class QtHost final : public SettingsWindowHost,
                     public Dialogs,
                     public Screen,
                     public Tray,
                     public NoticeArea,
                     public RemoteWindowHost,
                     public EventLoop,
                     public TvSearchHost,
                     public Process,
                     public FollowPcDialogHost {
public:
    // `loginStore`: where the TV's login is kept; by default nowhere.
    explicit QtHost(std::string programFolder,
                    std::unique_ptr<LoginStore> loginStore = std::make_unique<UnavailableLoginStore>());
    ~QtHost() override;

    // What the core is given of this host.
    [[nodiscard]] Platform Parts() { return posix::HostParts(*this, process_, neighbours_, pcPower_); }
    // The App that gets the events; builds the settings window from its layout.
    void Attach(App& app);
    // The program's start.
    void Start();

    [[nodiscard]] SettingsWindow& Window() { return *window_; }
    [[nodiscard]] TrayShell& Tray() { return *tray_; }
    // Where the searches look (interfaces, group); by default every interface of the machine.
    void SetSearchOptions(const discovery::SearchOptions& options) { searchOptions_ = options; }

    // What a tray reported, delivered from the event loop; for a request of the menu, the menu it opens is at
    // the request's place.
    void TrayEventArrived(const TrayEvent& event);

    WindowState GetWindowState() override;
    void SetWindowState(WindowState state) override;
    void SetWindowVisible(bool visible) override;
    // X11 taskbars list exactly the mapped top-level windows: the button comes and goes with the window.
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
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
    void StartTvSearch(const TvSearchRequest& request) override;
    double LayoutScale() override;
    ScreenRect ScreenWorkArea() override;
    std::vector<ScreenRect> ScreenWorkAreas() override;
    std::optional<Point> PointerPosition() override;
    bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) override;
    void RemoveTrayIcon() override;
    void TrayMenuChanged(const std::vector<MenuLine>& menu) override;
    void PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) override;
    bool ShowNotice(const Notice& notice) override;
    // The icon never changes for a notice on these trays: nothing to put back.
    void EndNotice() override {}
    void StartTimer(TimerId id, uint32_t ms) override;
    void StopTimer(TimerId id) override;
    double Clock() override { return loop_.Clock(); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override;
    void UnwatchSocket(tcp::SocketHandle socket) override;
    void PostJob(Job job) override;
    std::string ProgramFolder() override { return process_.ProgramFolder(); }
    bool SetWorkingDirectory(const std::string& folder) override { return process_.SetWorkingDirectory(folder); }
    [[noreturn]] void EndProgram(int exitStatus) override;
    void ShowRemoteWindow(const RemoteWindowView& view) override;
    void CloseRemoteWindow() override;
    std::optional<Point> RemoteWindowPlace() override;
    void SetRemoteOnTop(bool onTop) override;
    void RemoteStatusChanged(const std::string& text) override;

    // None until the core first shows it.
    [[nodiscard]] RemoteWindow* Remote() { return remote_.get(); }
    // "With this PC..." while it is open; else none.
    [[nodiscard]] FollowPcDialogView* FollowPc() { return followPc_; }

private:
    // Runs an entry of the App. No exception may unwind through Qt's event loop: one that escapes the core
    // ends the process here (std::terminate), and nothing reaches the App once the program ends.
    void Deliver(const std::function<void(App&)>& entry) noexcept;
    // Later, from the event loop.
    void Post(std::function<void(App&)> entry);
    // The press being delivered, else where the pointer is.
    [[nodiscard]] QPoint Pointer() const;
    [[nodiscard]] double LogicalDpi() const;

    posix::PosixProcess process_;
    posix::SystemNeighbourTable neighbours_;
    QIcon icon_;
    App* app_ = nullptr;
    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<RemoteWindow> remote_;
    FollowPcDialogView* followPc_ = nullptr;
    std::unique_ptr<TrayShell> tray_;
    PopupMenu popup_;
    QtEventLoop loop_;
    PcPower pcPower_;
    // The pointer's place at the press being delivered; the menu it opens takes it.
    std::optional<QPoint> pressedAt_;
    discovery::SearchOptions searchOptions_;
    // Made from the finding module on the first search.
    std::unique_ptr<ModuleTvSearch> backgroundSearch_;
    std::vector<TvListing> backgroundFound_;
    int searchRun_ = 0;  // counts the background searches started
    bool ending_ = false;
};

}  // namespace kelvarin::qt
