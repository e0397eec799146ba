// The tray icon and its menu: adding and removing the icon, what a click on it does, and the loop that opens
// the menu again at the place of the left press after a step chosen from it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host/loop.h"
#include "core/host/settings_window_host.h"
#include "core/host/tray.h"
#include "core/host/user_messages.h"
#include "core/tray/notices.h"
#include "core/tray/tray_events.h"

namespace kelvarin {

inline constexpr uint32_t kReopenDelayMs = 50;

class TrayController {
public:
    using MenuLines = std::function<std::vector<MenuLine>()>;
    using RunAction = std::function<void(ActionId)>;

    // `beforeRestore` runs as the settings window comes back (the sign-in entry may have changed meanwhile).
    TrayController(Tray& tray, SettingsWindowHost& window, EventLoop& loop, Notices& notices, UserMessages& messages,
                   MenuLines lines, RunAction run, std::function<void()> beforeRestore);

    // Hides the settings window into the tray; where there is no tray, the window stays and the user is told.
    void MinimizeToTray();
    void RestoreFromTray();
    // The program unloads: the icon goes, whether it is there or not.
    void Unload();

    void EventArrived(const TrayEvent& event);
    void ReopenDue();
    // A stepping command has gone out: the menu opens again when the left button opened it.
    void StepDone();
    void MenuChanged();

    [[nodiscard]] bool IconShown() const { return iconShown_; }

private:
    void Handle(const MenuRequested& request);
    void Handle(const RestoreRequested&) { RestoreFromTray(); }
    void Handle(const NoticeEnded&) { notices_.Ended(); }
    void Handle(const ShellRestarted&);
    void Handle(const MenuEntryChosen& choice);
    [[nodiscard]] static std::string Tooltip();

    Tray& tray_;
    SettingsWindowHost& window_;
    EventLoop& loop_;
    Notices& notices_;
    UserMessages& messages_;
    MenuLines lines_;
    RunAction run_;
    std::function<void()> beforeRestore_;
    bool iconShown_ = false;
    bool leftClicked_ = false;  // the menu was last opened by the left button
    Point pressedAt_;           // where the last left press was
    WindowState stateBeforeTray_ = WindowState::Normal;
};

}  // namespace kelvarin
