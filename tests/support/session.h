// One run of the program in a test: a settings folder, the scripted host and the window.
#pragma once

#include <string>

#include "core/app/frmMain.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::testing {

std::string SettingsText(const std::string& address, const std::string& port, const std::string& mode);

struct Session {
    TempFolder folder;
    ScriptedHost host;
    frmMain form{host};

    Session() {
        host.form = &form;
        host.programFolder = folder.Path();
    }
    void WriteSettings(const std::string& content) const { folder.Write(kSettingsFileName, content); }
    [[nodiscard]] std::string ReadSettings() const { return folder.Read(kSettingsFileName); }
    // The window's load; the exit status when the program ended in it, else -1.
    int Load() {
        return RunUntilEnd([this] { form.Form_Load(); });
    }
    // Starts in the tray with a TV at this port.
    int LoadInTray(const std::string& address, int port, const std::string& mode = "TV") {
        WriteSettings(SettingsText(address, std::to_string(port), mode));
        return Load();
    }
};

}  // namespace kelvarin::testing
