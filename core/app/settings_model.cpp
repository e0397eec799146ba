#include "core/app/settings_model.h"

namespace kelvarin {

void SettingsModel::SetAddress(const std::string& text) {
    store_.Tv().address = text;
    host_.ShowText(Control::Address, text);
}

void SettingsModel::SetPort(const std::string& text) {
    store_.Tv().port = text;
    host_.ShowText(Control::Port, text);
}

void SettingsModel::ShowSaveSettings() { host_.ShowTicked(Control::SaveSettings, store_.SaveSettings()); }

void SettingsModel::SetStartAtSignIn(bool on) {
    startAtSignIn_ = on;
    host_.ShowTicked(Control::StartAtSignIn, on);
}

bool SettingsModel::ReadFile(const std::string& folder) {
    const bool digital = store_.Read(folder);
    host_.ShowText(Control::Address, store_.Tv().address);
    host_.ShowText(Control::Port, store_.Tv().port);
    return digital;
}

}  // namespace kelvarin
