/*
 * Keeps the settings store and the window's controls in step when the program itself changes a
 * value: the store takes it first, then the control shows it. The sign-in state is the exception,
 * held in this object and not in the store.
 */
#include "core/app/settings_model.h"

namespace kelvarin {

void SettingsModel::SetAddress(const std::string& text) {
    store_.Tv().address = text;
    window_.ShowText(Control::Address, text);
}

void SettingsModel::SetPort(const std::string& text) {
    store_.Tv().port = text;
    window_.ShowText(Control::Port, text);
}

void SettingsModel::ShowSaveSettings() { window_.ShowTicked(Control::SaveSettings, store_.SaveSettings()); }

void SettingsModel::SetStartAtSignIn(bool on) {
    startAtSignIn_ = on;
    window_.ShowTicked(Control::StartAtSignIn, on);
}

bool SettingsModel::ReadFile(const std::string& folder) {
    // The read comes first because the two fields are filled from what it leaves in the store.
    const bool digital = store_.Read(folder);
    window_.ShowText(Control::Address, store_.Tv().address);
    window_.ShowText(Control::Port, store_.Tv().port);
    return digital;
}

}  // namespace kelvarin
