// One run of the program in a test: a settings folder, the scripted host and the App.
#pragma once

#include <memory>
#include <string>

#include "core/app/app.h"
#include "core/app/settings_model.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::testing {

std::string SettingsText(const std::string& address, const std::string& port, const std::string& mode);

struct Session {
    TempFolder folder;
    ScriptedHost host;
    std::unique_ptr<App> app;

    Session() { host.programFolder = folder.Path(); }
    void WriteSettings(const std::string& content) const { folder.Write(kSettingsFileName, content); }
    [[nodiscard]] std::string ReadSettings() const { return folder.Read(kSettingsFileName); }

    // Starts the program with these arguments and runs it until it waits for the user; the exit status
    // when it ended by then, else -1.
    int Start(const std::string& commandLine = "");
    // Starts in the tray with a TV at this port.
    int StartInTray(const std::string& address, int port, const std::string& mode = "TV");
    // What the user or the system does next, and all that follows from it; the exit status as Start's.
    int Run(const TrayEvent& event);
    int Run(std::function<void(App&)> event);
    // Picks an entry from the menu the right button opens, and runs until the program waits again.
    int Pick(MenuEntryId id);
    [[nodiscard]] int ExitStatus() const { return host.exitStatus.value_or(-1); }
};

}  // namespace kelvarin::testing
