// What a POSIX host answers for the process, the same for the console and the Qt host: the clock, the
// program's folder, the working directory, the sign-in entry and the TV's login store. A host holds one,
// gives it to the core for the sign-in entry and the login store, and forwards its process requests to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/host/login_store_access.h"
#include "core/host/sign_in_entry_host.h"

namespace kelvarin::posix {

// The program's arguments without its name, as main() got them. Taken before a toolkit removes its own
// options from argv: the core reads the command line as the user gave it.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

class PosixProcess final : public SignInEntryHost, public LoginStoreAccess {
public:
    // `programFolder`: where Kelvarin.ini lives; `loginStore`: where the TV's login is kept.
    PosixProcess(std::string programFolder, std::unique_ptr<LoginStore> loginStore);
    // The program's own: the settings folder chosen, and made where it is missing.
    explicit PosixProcess(std::unique_ptr<LoginStore> loginStore);

    [[nodiscard]] const std::string& ProgramFolder() const { return programFolder_; }
    bool SetWorkingDirectory(const std::string& folder);
    // The XDG autostart entry of this process's environment, naming the program it runs.
    bool AutostartEnabled() override;
    bool SetAutostart(bool on) override;
    LoginStore& TvLoginStore() override { return *loginStore_; }

private:
    std::string programFolder_;
    std::unique_ptr<LoginStore> loginStore_;
};

}  // namespace kelvarin::posix
