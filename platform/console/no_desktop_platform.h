// The services of a host without a desktop: no window to show, no tray, no pointer, nobody to answer a
// box or pick from a menu. The console host builds on it, and so do the benchmark hosts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/platform.h"

namespace kelvarin {

class NoDesktopPlatform : public SettingsWindowHost,
                          public Dialogs,
                          public Screen,
                          public Tray,
                          public NoticeArea,
                          public RemoteWindowHost,
                          public TvSearchHost,
                          public FollowPcDialogHost {
public:
    // There is no settings window to open "With this PC..." from.
    std::optional<FollowPcOptions> FollowPcDialog(const FollowPcOptions& /*options*/) override { return std::nullopt; }
    void FollowPcInputLearned(uint8_t /*input*/, const std::string& /*status*/) override {}
    WindowState GetWindowState() override { return state_; }
    void SetWindowState(WindowState state) override { state_ = state; }
    void SetWindowVisible(bool /*visible*/) override {}
    void SetTaskbarButtonVisible(bool /*visible*/) override {}
    void ShowText(Control /*control*/, const std::string& /*text*/) override {}
    void ShowTicked(Control /*control*/, bool /*ticked*/) override {}
    // Nobody is there to type: the box counts as cancelled.
    std::string InputBox(const std::string& /*prompt*/, const std::string& /*title*/,
                         const std::string& /*defaultText*/, Point /*topLeft*/) override {
        return {};
    }
    // Nobody is there to answer.
    QuestionAnswer AskYesNo(const std::string& /*text*/, const std::string& /*title*/) override {
        return QuestionAnswer::NobodyToAsk;
    }
    // Nobody is there to type a login.
    LoginAnswer LoginDialog(TvLogin& /*login*/) override { return LoginAnswer::Cancelled; }
    // There is no settings window: nobody asks for the Find dialog, and no field waits for a TV found.
    std::optional<TvListing> FindTvDialog(const TvSearchRequest& /*search*/,
                                          const std::vector<TvListing>& /*listed*/) override {
        return std::nullopt;
    }
    void StartTvSearch(const TvSearchRequest& /*request*/) override {}
    double LayoutScale() override { return 1.0; }
    ScreenRect ScreenWorkArea() override { return {}; }
    std::vector<ScreenRect> ScreenWorkAreas() override { return {}; }
    std::optional<Point> PointerPosition() override { return std::nullopt; }
    // No shell: the icon is never shown, so notices come out as messages and no menu opens.
    bool AddTrayIcon(const std::string& /*tooltip*/, const std::vector<MenuLine>& /*menu*/) override { return false; }
    void RemoveTrayIcon() override {}
    void TrayMenuChanged(const std::vector<MenuLine>& /*menu*/) override {}
    void PopUpTrayMenu(const std::vector<MenuLine>& /*menu*/, std::optional<Point> /*returnTo*/) override {}
    bool ShowNotice(const Notice& /*notice*/) override { return false; }
    void EndNotice() override {}
    // No tray either, so no menu that could open the remote window.
    void ShowRemoteWindow(const RemoteWindowView& /*view*/) override {}
    void CloseRemoteWindow() override {}
    std::optional<Point> RemoteWindowPlace() override { return std::nullopt; }
    void SetRemoteOnTop(bool /*onTop*/) override {}
    void RemoteStatusChanged(const std::string& /*text*/) override {}

private:
    WindowState state_ = WindowState::Normal;
};

}  // namespace kelvarin
