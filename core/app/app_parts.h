// The App's parts and the flows that join them: the start, the exit, a menu entry's action.
#pragma once

#include <string>

#include "core/app/command_line.h"
#include "core/app/settings_model.h"
#include "core/app/sign_in_entry.h"
#include "core/app/tv_login_entry.h"
#include "core/app/user_messages.h"
#include "core/commands/command_queue.h"
#include "core/commands/remote_commands.h"
#include "core/link/tv_link.h"
#include "core/platform.h"
#include "core/remote/power_on.h"
#include "core/remote/remote_settings.h"
#include "core/remote/remote_window.h"
#include "core/tray/notices.h"
#include "core/tray/tray_controller.h"

namespace kelvarin {

// Call Start once after construction. The parts are public, so event handlers can reach them
// directly, while the steps within the start stay private.
class AppParts {
public:
    AppParts(Platform& host, CommandLineRequest request);

    void Start();
    // Saves if the settings ask for it, then ends through UnloadAndEnd, which by itself saves
    // nothing.
    [[noreturn]] void ExitProgram();
    [[noreturn]] void UnloadAndEnd();
    void RunMenuAction(MenuAction action);
    void ShowAbout();

    // The order of these members is the order in which they are built: a part that is handed to
    // another's constructor must stand above it.
    Platform& host;
    CommandLineRequest request;
    UserMessages messages;
    SettingsModel settings;
    Notices notices;
    TvLink link;
    CommandQueue queue;
    RemoteCommands commands;
    TrayController tray;
    SignInEntry signIn;
    TvLoginEntry loginEntry;
    RemoteSettings remoteSettings;
    PowerOn powerOn;
    RemoteWindow remote;

private:
    void RunCommandLine();
    void FinishStart();

    // Empty until Start has asked the host for it.
    std::string programFolder_;
    bool socketsStarted_ = false;
};

}  // namespace kelvarin
