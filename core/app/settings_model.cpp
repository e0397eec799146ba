#include "core/app/settings_model.h"

#include <optional>

#include "core/app/settings_file.h"
#include "core/app/settings_path.h"

namespace kelvarin {

std::string SettingsFilePath(const std::string& folder) { return PathInFolder(folder, kSettingsFileName); }

void SettingsModel::SetAddress(const std::string& text) {
    address_ = text;
    host_.ShowText(Control::Address, address_);
}

void SettingsModel::SetPort(const std::string& text) {
    port_ = text;
    host_.ShowText(Control::Port, port_);
}

void SettingsModel::ShowSaveSettings() { host_.ShowTicked(Control::SaveSettings, save_); }

void SettingsModel::SetStartAtSignIn(bool on) {
    startAtSignIn_ = on;
    host_.ShowTicked(Control::StartAtSignIn, on);
}

std::optional<SettingsFields> ReadSettingsFields(const std::string& folder) {
    const std::optional<std::string> content = ReadSettingsBytes(SettingsFilePath(folder));
    if (!content) return std::nullopt;
    SettingsFields fields;
    SettingsItemReader reader(*content);
    for (int item = 1; item <= 6; ++item) {
        const std::optional<std::string> text = reader.Next();
        if (!text) continue;
        const std::optional<std::string> value = ItemValue(*text);
        if (!value) continue;
        if (item == 2) fields.address = *value;
        if (item == 3) fields.port = *value;
        if (item == 6) fields.channelMode = *value;
    }
    return fields;
}

bool SettingsModel::ReadFile(const std::string& folder) {
    const std::optional<SettingsFields> fields = ReadSettingsFields(folder);
    std::optional<std::string> mode;
    fileFound_ = fields.has_value();
    if (fields) {
        address_ = fields->address;
        port_ = fields->port;
        mode = fields->channelMode;
    }
    host_.ShowText(Control::Address, address_);
    host_.ShowText(Control::Port, port_);
    return !(mode && *mode == "TV");
}

bool SettingsModel::WriteFile(const std::string& folder, bool channelModeDigital) const {
    return ReplaceFileIfChanged(SettingsFilePath(folder), FormatSettingsFile(address_, port_, channelModeDigital));
}

}  // namespace kelvarin
