// A small file that only its owner may read or write (the TV's login, the mark that the login is in the
// Secret Service), replaced whole so that a crash leaves the old file or the new one, never a part.
#pragma once

#include <string>

namespace kelvarin::posix {

// The temporary file a replacement writes first, beside the file. One that an interrupted replacement
// left behind is removed by the next.
std::string OwnerOnlyTemporary(const std::string& path);

// Writes `content` to the temporary file (made anew, mode 0600, never through a link), flushes it to
// disk, renames it over `path` and flushes the folder. The folder must exist. False with errno telling
// why, and nothing new left behind.
bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& content);

}  // namespace kelvarin::posix
