// The XDG autostart entry that starts the program at sign-in:
// $XDG_CONFIG_HOME/autostart/kelvarin.desktop, by default ~/.config/autostart/kelvarin.desktop.
#pragma once

#include <optional>
#include <string>

namespace kelvarin::posix {

// The entry's path for these environment values; a relative XDG_CONFIG_HOME counts as unset.
std::string AutostartEntryPath(const std::string& xdgConfigHome, const std::string& home);
// The same for this process's environment.
std::string AutostartEntryPath();

// The program's absolute path as one Exec argument: quoted and escaped, so that any path the file
// can hold comes back whole. Nothing when the path holds control characters or is not UTF-8, which
// the file cannot hold.
std::optional<std::string> ExecArgument(const std::string& program);
// The whole entry for the program at this absolute path.
std::optional<std::string> AutostartEntryText(const std::string& program);

// Whether the entry is there and not hidden (Hidden=true counts as deleted).
bool AutostartEntryPresent(const std::string& path);
// Writes the entry whole (temporary file, then rename); creates the folder where it is missing.
bool WriteAutostartEntry(const std::string& path, const std::string& program);
// Removes the entry; an entry that is not there is removed already.
bool RemoveAutostartEntry(const std::string& path);

// The host services for this process: its environment's entry, naming the program it runs.
bool AutostartEnabled();
bool SetAutostart(bool on);

}  // namespace kelvarin::posix
