// The entry that starts the program at sign-in. It lives with the host (the Run key, an XDG autostart file),
// not in Kelvarin.ini: the check box always shows what the host really has.
#pragma once

#include "core/app/command_line.h"
#include "core/app/settings_model.h"
#include "core/app/user_messages.h"
#include "core/platform.h"

namespace kelvarin {

class SignInEntry {
public:
    SignInEntry(Platform& host, SettingsModel& settings, UserMessages& messages)
        : host_(host), settings_(settings), messages_(messages) {}

    // The check box shows what the host has now.
    void ShowState();
    void BoxClicked(bool ticked);
    // "/AUTOSTART=ON" or "=OFF".
    void ApplySwitch(AutostartSwitch which);

private:
    Platform& host_;
    SettingsModel& settings_;
    UserMessages& messages_;
};

}  // namespace kelvarin
