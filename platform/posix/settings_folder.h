// Kelvarin.ini lives beside the program for portable use (its folder writable, or already holding
// the file); otherwise in $XDG_CONFIG_HOME/kelvarin, by default ~/.config/kelvarin.
#pragma once

#include <sys/types.h>

#include <string>

namespace kelvarin::posix {

std::string ExecutableFolder();

struct FolderFacts {
    std::string executableFolder;
    bool executableFolderWritable = false;
    bool executableFolderHasSettings = false;
    std::string xdgConfigHome;  // empty: not set
    std::string home;
};

// Where the user's programs keep their configuration: $XDG_CONFIG_HOME when that is absolute, else
// ~/.config. Kelvarin's folder and the sign-in entries are in it.
std::string ConfigHome(const std::string& xdgConfigHome, const std::string& home);

// The user's own configuration folder for Kelvarin, in the configuration home. It may not exist yet.
std::string UserConfigFolder(const std::string& xdgConfigHome, const std::string& home);

// The folder chosen from the facts; it may not exist yet.
std::string ChooseSettingsFolder(const FolderFacts& facts);

// The folder and every missing one on the way to it (as mkdir -p), each made with `mode` (less the
// umask); true when it is there afterwards, else false with errno telling why.
bool CreateFolders(const std::string& folder, mode_t mode = 0777);

// The facts of this machine and the choice; the folder may not exist.
std::string ChosenSettingsFolder();
// The same, and the folder created where it is missing.
std::string SettingsFolder();

}  // namespace kelvarin::posix
