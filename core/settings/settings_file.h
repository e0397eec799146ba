// Kelvarin.ini: six CR LF lines, read back by position.
#pragma once

#include <optional>
#include <string>

namespace kelvarin {

inline constexpr const char* kSettingsFileName = "Kelvarin.ini";

// The file exactly as the exit writes it.
std::string FormatSettingsFile(const std::string& address, const std::string& port, bool channelModeDTV);

// The fields as the file's six items give them: the address, the port and the channel mode, read by position.
struct SettingsFields {
    std::string address;
    std::string port;
    std::optional<std::string> channelMode;
};
SettingsFields ParseSettingsFile(const std::string& text);

// The settings file's path in the program's folder.
std::string SettingsFilePath(const std::string& folder);
// The fields as the file in `folder` holds them; none when there is no file to read.
std::optional<SettingsFields> ReadSettingsFields(const std::string& folder);

}  // namespace kelvarin
