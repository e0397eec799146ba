// The entry that starts the program at sign-in. It lives with the host (the Run key, an XDG autostart file),
// not in Kelvarin.ini: the check box always shows what the host really has.
#pragma once

#include "core/app/command_line.h"
#include "core/app/settings_model.h"
#include "core/host/sign_in_entry_host.h"
#include "core/host/user_messages.h"

namespace kelvarin {

class SignInEntry {
public:
    SignInEntry(SignInEntryHost& entry, SettingsModel& settings, UserMessages& messages)
        : entry_(entry), settings_(settings), messages_(messages) {}

    // The check box shows what the host has now.
    void ShowState();
    void BoxClicked(bool ticked);
    // "/AUTOSTART=ON" or "=OFF".
    void ApplySwitch(AutostartSwitch which);

private:
    SignInEntryHost& entry_;
    SettingsModel& settings_;
    UserMessages& messages_;
};

}  // namespace kelvarin
