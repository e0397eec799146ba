/*
 * Lays out a runnable copy of the program with its settings file and then starts that copy as a
 * child process, collecting the dynamic loader's log. Construction must come first, since the run
 * starts the copied file. One object can be run repeatedly, because each run takes its own loader
 * files away again.
 */
#include "tests/discovery/portable_program.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/session.h"

namespace kelvarin::testing {

PortableProgram::PortableProgram(const std::string& address, uint16_t port)
    : settings(SettingsText(address, std::to_string(port), "TV")) {
    std::filesystem::copy_file(KELVARIN_PROGRAM, folder.File("kelvarin"));
    std::filesystem::copy_file(KELVARIN_FIND_MODULE, folder.File("kelvarin-find.so"));
    folder.Write("Kelvarin.ini", settings);
}

ChildResult PortableProgram::Run(const std::vector<std::string>& arguments, std::string& loaded) const {
    ChildOptions options;
    options.workingDirectory = "/";  // the program finds its folder itself
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.timeoutSeconds = 30;
    options.setEnvironment = {
        {"XDG_CONFIG_HOME", folder.File("config")}, {"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", folder.File("ld")}};
    const ChildResult result = RunChild(folder.File("kelvarin"), arguments, options);
    // Emptied first, so the caller's string never mixes two runs.
    loaded.clear();
    // The loader writes one file per process, "ld.<pid>".
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // rfind from position 0 matches only at the start, so this is a prefix test.
        if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
        std::ostringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        loaded += text.str();
        std::filesystem::remove(entry.path());
    }
    return result;
}

}  // namespace kelvarin::testing
