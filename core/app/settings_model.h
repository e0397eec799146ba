// What the settings window holds: the TV's address and port (as typed: the link reads them at every
// command), "Save settings", and the sign-in entry as the host finds it. The host is told of every change
// the program makes; the user's own edits come in through the setters. The address, the port and "Save
// settings" live in the settings store, with the rest of what the program keeps about the TV.
#pragma once

#include <string>

#include "core/host/settings_window_host.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_store.h"

namespace kelvarin {

inline constexpr const char* kDefaultPort = "10002";

class SettingsModel {
public:
    SettingsModel(SettingsWindowHost& window, SettingsStore& store) : window_(window), store_(store) {}

    [[nodiscard]] const std::string& Address() const { return store_.Tv().address; }
    [[nodiscard]] const std::string& Port() const { return store_.Tv().port; }
    [[nodiscard]] bool SaveSettings() const { return store_.SaveSettings(); }
    [[nodiscard]] bool StartAtSignIn() const { return startAtSignIn_; }

    // The user's edits: the window shows them already.
    void AddressEdited(const std::string& text) { store_.Tv().address = text; }
    void PortEdited(const std::string& text) { store_.Tv().port = text; }
    void SaveSettingsClicked(bool ticked) { store_.SetSaveSettings(ticked); }

    // The program's changes, shown in the window.
    void SetAddress(const std::string& text);
    void SetPort(const std::string& text);
    void ShowSaveSettings();
    void SetStartAtSignIn(bool on);

    // The settings files in `folder` (the program's), the fields shown. Gives the channel mode as Kelvarin.ini
    // has it: digital unless it says "TV".
    bool ReadFile(const std::string& folder);
    // Kelvarin.ini was there when it was read.
    [[nodiscard]] bool FileFound() const { return store_.FileFound(); }
    // False when the file could not be written; the old one is then left as it was.
    [[nodiscard]] bool WriteFile(bool channelModeDigital) { return store_.WriteAtExit(channelModeDigital); }

private:
    SettingsWindowHost& window_;
    SettingsStore& store_;
    bool startAtSignIn_ = false;  // never in Kelvarin.ini
};

}  // namespace kelvarin
