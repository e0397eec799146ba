// Where the user stores and removes the TV's login: the settings window's login dialog and the "/LOGIN" and
// "/FORGETLOGIN" switches. The host keeps it; nothing of it goes to Kelvarin.ini.
#pragma once

#include "core/app/command_line.h"
#include "core/app/user_messages.h"
#include "core/platform.h"

namespace kelvarin {

class TvLoginEntry {
public:
    TvLoginEntry(Platform& host, UserMessages& messages) : host_(host), messages_(messages) {}

    // The login dialog, then the host's store; false when nothing changed or the store failed (said so).
    bool Enter();
    // Removes the stored login; false when it could not be removed (said so).
    bool Forget();
    // "/LOGIN" and "/FORGETLOGIN": false when the program is to end here (done, or failed).
    bool ApplySwitches(const CommandLineRequest& request);

private:
    Platform& host_;
    UserMessages& messages_;
};

}  // namespace kelvarin
