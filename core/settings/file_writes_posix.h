// The POSIX pieces of writing a file whole, shared by the settings files and the TV's login file.
#pragma once

#include <string>

namespace kelvarin {

// Writes every byte, going on after interruptions; false on any error.
bool WriteAll(int fd, const std::string& content);
// The folder a path names a file in ("." for a bare name).
std::string FolderOf(const std::string& path);
// Puts the folder's entries on disk, so that a rename in it is there after a crash.
void SyncFolder(const std::string& folder);

}  // namespace kelvarin
