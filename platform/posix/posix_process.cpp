/*
 * Answers the host's process requests by passing them to the system and the autostart functions,
 * and owns the login store it hands out.
 */
#include "platform/posix/posix_process.h"

#include <unistd.h>

#include <utility>

#include "platform/posix/autostart_entry.h"
#include "platform/posix/settings_folder.h"

namespace kelvarin::posix {

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
    // Covers an argc of 0 too, where argv + 1 would lie past the end of the range.
    if (argc <= 1) return {};
    return {argv + 1, argv + argc};
}

PosixProcess::PosixProcess(std::string programFolder, std::unique_ptr<LoginStore> loginStore)
    : programFolder_(std::move(programFolder)), loginStore_(std::move(loginStore)) {}

PosixProcess::PosixProcess(std::unique_ptr<LoginStore> loginStore)
    : PosixProcess(SettingsFolder(), std::move(loginStore)) {}

bool PosixProcess::SetWorkingDirectory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

// Without the qualifier the name would find this method itself and recurse without end.
bool PosixProcess::AutostartEnabled() { return posix::AutostartEnabled(); }

bool PosixProcess::SetAutostart(bool on) { return posix::SetAutostart(on); }

}  // namespace kelvarin::posix
