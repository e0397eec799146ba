// Where the user stores and removes the TV's login: the settings window's login dialog and the "/LOGIN" and
// "/FORGETLOGIN" switches. The host keeps it; nothing of it goes to Kelvarin.ini.
#pragma once

#include "core/app/command_line.h"
#include "core/host/dialogs.h"
#include "core/host/login_store_access.h"
#include "core/host/user_messages.h"

namespace kelvarin {

class TvLoginEntry {
public:
    TvLoginEntry(Dialogs& dialogs, LoginStoreAccess& logins, UserMessages& messages)
        : dialogs_(dialogs), logins_(logins), messages_(messages) {}

    // The login dialog, then the host's store; false when nothing changed or the store failed (said so).
    bool Enter();
    // Removes the stored login; false when it could not be removed (said so).
    bool Forget();
    // "/LOGIN" and "/FORGETLOGIN": false when the program is to end here (done, or failed).
    bool ApplySwitches(const CommandLineRequest& request);

private:
    Dialogs& dialogs_;
    LoginStoreAccess& logins_;
    UserMessages& messages_;
};

}  // namespace kelvarin
