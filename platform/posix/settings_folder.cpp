/*
 * Picks the folder for Kelvarin.ini and makes it. ChosenSettingsFolder gathers the facts from the
 * running system and ChooseSettingsFolder decides from those alone, so the rule can be tried
 * without touching the disk. SettingsFolder adds the one step that writes, creating the chosen
 * folder.
 */
#include "platform/posix/settings_folder.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kelvarin::posix {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating zero and cuts a long path without an error, so a full buffer
    // counts as failure and the working directory stands in.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return getcwd(path, sizeof path) != nullptr ? path : "";
    }
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return "";
    // /opt/k/kelvarin gives /opt/k; /kelvarin gives / instead of an empty string.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

namespace {

bool IsFolder(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

}  // namespace

bool CreateFolders(const std::string& folder, mode_t mode) {
    if (IsFolder(folder)) return true;
    // Each folder on the way in turn; one that is already there is passed.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // For /a/b the parts are /a, then /a/b: the search starts at 1 to pass the leading slash,
        // and with no slash left substr takes the whole path.
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0) {
            // Kept before IsFolder, whose stat may overwrite errno.
            const int error = errno;
            if (!IsFolder(part)) {
                // Something other than a folder has the name, so EEXIST becomes ENOTDIR.
                errno = error == EEXIST ? ENOTDIR : error;
                return false;
            }
        }
        if (slash == std::string::npos) return true;
    }
}

std::string ConfigHome(const std::string& xdgConfigHome, const std::string& home) {
    // The base directory must be absolute; a relative one is ignored.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return xdgConfigHome;
    return home + "/.config";
}

std::string UserConfigFolder(const std::string& xdgConfigHome, const std::string& home) {
    return ConfigHome(xdgConfigHome, home) + "/kelvarin";
}

std::string ChooseSettingsFolder(const FolderFacts& facts) {
    if (facts.executableFolderHasSettings || facts.executableFolderWritable) return facts.executableFolder;
    return UserConfigFolder(facts.xdgConfigHome, facts.home);
}

std::string ChosenSettingsFolder() {
    FolderFacts facts;
    facts.executableFolder = ExecutableFolder();
    facts.executableFolderWritable = access(facts.executableFolder.c_str(), W_OK) == 0;
    struct stat settings {};
    facts.executableFolderHasSettings = stat((facts.executableFolder + "/Kelvarin.ini").c_str(), &settings) == 0;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) facts.xdgConfigHome = xdg;
    if (const char* home = std::getenv("HOME")) facts.home = home;
    return ChooseSettingsFolder(facts);
}

std::string SettingsFolder() {
    const std::string folder = ChosenSettingsFolder();
    CreateFolders(folder);  // a folder that cannot be made is for the save to report
    return folder;
}

}  // namespace kelvarin::posix
