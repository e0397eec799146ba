// The program: the settings, the TV link, notices, the tray and the remote commands, wired together. A host
// makes one App, calls Start, and delivers what the user and the system do to the event entries below, from
// its event loop (see core/platform.h for the rule). Nothing here waits: a command in flight goes on when
// its socket or its timer reports back.
#pragma once

#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/found_again.h"
#include "core/app/platform_link_host.h"
#include "core/app/settings_model.h"
#include "core/app/sign_in_entry.h"
#include "core/app/tv_finding.h"
#include "core/app/tv_login_entry.h"
#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/commands/remote_commands.h"
#include "core/follow/follow_pc_choice.h"
#include "core/follow/pc_follower.h"
#include "core/host/user_messages.h"
#include "core/link/tv_link.h"
#include "core/platform.h"
#include "core/remote/power_on.h"
#include "core/remote/remote_buttons.h"
#include "core/remote/remote_keys.h"
#include "core/remote/remote_settings.h"
#include "core/remote/remote_window.h"
#include "core/settings/settings_store.h"
#include "core/tray/notices.h"
#include "core/tray/tray_controller.h"
#include "core/tray/tray_events.h"

namespace kelvarin {

class App {
public:
    App(Platform host, CommandLineRequest request);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The program's start: the settings file, the command line, then the tray or the settings window.
    void Start();

    // --- the settings window ---
    void AddressEdited(const std::string& text);
    void PortEdited(const std::string& text);
    void SaveSettingsClicked(bool ticked);
    void StartAtSignInClicked(bool ticked);
    void ApplyClicked();  // "Apply and minimize to tray"
    [[noreturn]] void ExitClicked();
    void AboutClicked();
    void LoginClicked();
    void FindTvClicked();    // "Find TV..."
    void FollowPcClicked();  // "With this PC...", in the settings window and the remote window
    // The close button, or the system shutting down: ends without saving.
    [[noreturn]] void WindowClosed();

    // --- the tray ---
    void TrayEventArrived(const TrayEvent& event);

    // --- the remote window ---
    void RemoteButtonClicked(RemoteButtonId id);
    // Only the keys of core/remote/remote_keys.h; the host's toolkit keeps every other.
    void RemoteKeyPressed(const RemoteKeyPress& press);
    void RemoteOnTopClicked(bool ticked);
    // Its close button: the window goes, the program stays.
    void RemoteWindowClosed();
    // --- the dialog "With this PC..." while it is open ---
    void FollowPcLearnClicked();

    // --- what the PC does (as the host was asked to watch it) ---
    void PcEventArrived(PcEvent event);

    // --- what the host was asked to do ---
    void TvSearchEnded(const std::vector<TvListing>& found);

    // --- what the host was asked to watch ---
    void TimerFired(TimerId id);
    void SocketReady(tcp::SocketHandle socket);

    // --- what a host may read ---
    [[nodiscard]] const std::string& Address() const;
    [[nodiscard]] const std::string& Port() const;
    [[nodiscard]] bool SaveSettings() const;
    [[nodiscard]] bool StartAtSignIn() const;
    // The tray menu's lines as they stand (the channel mode's caption included).
    [[nodiscard]] std::vector<MenuLine> TrayMenu() const;
    [[nodiscard]] bool TrayIconShown() const;
    // A failure was shown to the user: the exit status will be 1.
    [[nodiscard]] bool FailureReported() const;
    // A TV command is in flight or waiting to run.
    [[nodiscard]] bool Busy() const;
    [[nodiscard]] bool RemoteWindowShown() const;
    // The host is asked to listen to the PC.
    [[nodiscard]] bool FollowingPc() const;

private:
    void RunCommandLine();
    void FinishStart();
    // "/FOLLOWPC": no tray, no window; only following the PC, which ends when the program is ended.
    void FollowWithoutWindow();
    // Once the program runs in the tray or its remote window is up, the TV follows the PC.
    void FollowWhenRunning();
    // A choice from the tray menu.
    void RunAction(ActionId id);
    void ShowAbout();
    [[noreturn]] void ExitProgram();
    [[noreturn]] void UnloadAndEnd();

    Platform host_;
    CommandLineRequest request_;
    UserMessages messages_;
    SettingsStore store_;
    SettingsModel settings_;
    Notices notices_;
    PlatformLinkHost linkHost_;
    TvLink link_;
    CommandQueue queue_;
    ExchangeSteps steps_;
    RemoteCommands commands_;
    TrayController tray_;
    SignInEntry signIn_;
    TvLoginEntry loginEntry_;
    RemoteSettings remoteSettings_;
    PowerOn powerOn_;
    RemoteWindow remote_;
    FoundAgain foundAgain_;
    TvFinding finding_;
    PcFollower follower_;
    FollowPcChoice followChoice_;
    std::string programFolder_;
    bool socketsStarted_ = false;
};

}  // namespace kelvarin
