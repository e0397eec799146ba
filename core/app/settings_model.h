// What the settings window holds: the TV's address and port (as typed: the link reads them at every
// command), "Save settings", and the sign-in entry as the host finds it. The host is told of every change
// the program makes; the user's own edits come in through the setters.
#pragma once

#include <optional>
#include <string>

#include "core/host/settings_window_host.h"

namespace kelvarin {

inline constexpr const char* kSettingsFileName = "Kelvarin.ini";
inline constexpr const char* kDefaultPort = "10002";

class SettingsModel {
public:
    explicit SettingsModel(SettingsWindowHost& window) : window_(window) {}

    [[nodiscard]] const std::string& Address() const { return address_; }
    [[nodiscard]] const std::string& Port() const { return port_; }
    [[nodiscard]] bool SaveSettings() const { return save_; }
    [[nodiscard]] bool StartAtSignIn() const { return startAtSignIn_; }

    // The user's edits: the window shows them already.
    void AddressEdited(const std::string& text) { address_ = text; }
    void PortEdited(const std::string& text) { port_ = text; }
    void SaveSettingsClicked(bool ticked) { save_ = ticked; }

    // The program's changes, shown in the window.
    void SetAddress(const std::string& text);
    void SetPort(const std::string& text);
    void ShowSaveSettings();
    void SetStartAtSignIn(bool on);

    // Kelvarin.ini in `folder` (the program's): the address, the port and the channel mode, read by position.
    // Gives the channel mode as the file has it: digital unless it says "TV".
    bool ReadFile(const std::string& folder);
    // Kelvarin.ini was there when it was read.
    [[nodiscard]] bool FileFound() const { return fileFound_; }
    // False when the file could not be written; the old one is then left as it was.
    [[nodiscard]] bool WriteFile(const std::string& folder, bool channelModeDigital) const;

private:
    SettingsWindowHost& window_;
    std::string address_;
    std::string port_;
    bool save_ = true;
    bool startAtSignIn_ = false;  // never in Kelvarin.ini
    bool fileFound_ = false;
};

// The settings file's path in the program's folder.
std::string SettingsFilePath(const std::string& folder);

// Kelvarin.ini's fields as the file in `folder` holds them; none when there is no file to read.
struct SettingsFields {
    std::string address;
    std::string port;
    std::optional<std::string> channelMode;
};
std::optional<SettingsFields> ReadSettingsFields(const std::string& folder);

}  // namespace kelvarin
