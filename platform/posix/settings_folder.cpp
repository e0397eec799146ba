#include "platform/posix/settings_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kelvarin::posix {

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

std::string UserConfigFolder(const std::string& xdgConfigHome, const std::string& home) {
    // The base directory must be absolute; a relative one is ignored.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return xdgConfigHome + "/kelvarin";
    return home + "/.config/kelvarin";
}

std::string ChooseSettingsFolder(const FolderFacts& facts) {
    if (facts.executableFolderHasSettings || facts.executableFolderWritable) return facts.executableFolder;
    return UserConfigFolder(facts.xdgConfigHome, facts.home);
}

std::string SettingsFolder() {
    FolderFacts facts;
    facts.executableFolder = ExecutableFolder();
    facts.executableFolderWritable = access(facts.executableFolder.c_str(), W_OK) == 0;
    std::error_code error;
    facts.executableFolderHasSettings =
        std::filesystem::exists(std::filesystem::path(facts.executableFolder) / "Kelvarin.ini", error);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) facts.xdgConfigHome = xdg;
    if (const char* home = std::getenv("HOME")) facts.home = home;
    const std::string folder = ChooseSettingsFolder(facts);
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace kelvarin::posix
