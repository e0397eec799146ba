#include "core/tray/tray_controller.h"

#include <utility>

#include "core/product/version.h"

namespace kelvarin {
namespace {

constexpr const char* kNoTrayTitle = "Kelvarin :: Warning";
constexpr const char* kNoTrayText =
    "Kelvarin cannot go to the tray: this desktop has no notification area (system tray) to hold its icon.\n\n"
    "The settings window stays open instead. \"Exit\" ends the program.";

}  // namespace

TrayController::TrayController(Tray& tray, SettingsWindowHost& window, EventLoop& loop, Notices& notices,
                               UserMessages& messages, MenuLines lines, RunAction run,
                               std::function<void()> beforeRestore)
    : tray_(tray),
      window_(window),
      loop_(loop),
      notices_(notices),
      messages_(messages),
      lines_(std::move(lines)),
      run_(std::move(run)),
      beforeRestore_(std::move(beforeRestore)) {}

std::string TrayController::Tooltip() { return ProductNameAndVersion() + " " + kCopyrightNotice; }

void TrayController::MinimizeToTray() {
    stateBeforeTray_ = window_.GetWindowState();
    window_.SetWindowState(WindowState::Minimized);
    if (!tray_.AddTrayIcon(Tooltip(), lines_())) {
        // Without an icon the window is the only way to reach the program: it stays, and the user learns why
        // with one message for each attempt, so that "Apply" never seems to do nothing.
        window_.SetWindowState(stateBeforeTray_);
        window_.SetWindowVisible(true);
        messages_.ShowFailure(kNoTrayText, kNoTrayTitle, BoxIcon::Warning);
        return;
    }
    iconShown_ = true;
    window_.SetWindowVisible(false);
    window_.SetTaskbarButtonVisible(false);
}

void TrayController::RestoreFromTray() {
    beforeRestore_();
    window_.SetWindowState(stateBeforeTray_);
    window_.SetWindowVisible(true);
    window_.SetTaskbarButtonVisible(true);
    tray_.RemoveTrayIcon();
    iconShown_ = false;
}

void TrayController::Unload() {
    tray_.RemoveTrayIcon();
    iconShown_ = false;
}

void TrayController::MenuChanged() { tray_.TrayMenuChanged(lines_()); }

void TrayController::EventArrived(const TrayEvent& event) {
    std::visit([this](const auto& e) { Handle(e); }, event);
}

void TrayController::Handle(const MenuRequested& request) {
    leftClicked_ = request.button == MouseButton::Left;
    if (leftClicked_) pressedAt_ = request.where;
    tray_.PopUpTrayMenu(lines_(), std::nullopt);
}

void TrayController::Handle(const ShellRestarted&) {
    if (!iconShown_) return;
    // The restarted shell shows no notice either; a wait for one would only run into its limit.
    notices_.ShellRestarted();
    tray_.AddTrayIcon(Tooltip(), lines_());
}

void TrayController::Handle(const MenuEntryChosen& choice) {
    // The tray drew this menu and closed it: the program can neither open it again nor put the pointer back,
    // so a step chosen there behaves as one from a right-click menu. The menu is one click away.
    if (choice.source == MenuSource::TrayDrawn) leftClicked_ = false;
    const MenuTableEntry* entry = FindMenuEntry(choice.id);
    if (entry == nullptr || !entry->enabled || !entry->action) return;
    run_(*entry->action);
}

void TrayController::StepDone() {
    if (leftClicked_) loop_.StartTimer(TimerId::ReopenMenu, kReopenDelayMs);
}

void TrayController::ReopenDue() { tray_.PopUpTrayMenu(lines_(), pressedAt_); }

}  // namespace kelvarin
