// The one replacer of the three settings files (and of the few other files the program writes whole): a
// bounded read, and a replacement through a temporary file of its own that is on disk before it takes the
// file's place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvarin {

// The files hold a few short lines; anything beyond this many bytes is never read.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{64} * 1024;
// Names a save tries for its temporary file before it gives up.
inline constexpr unsigned kTemporaryNameAttempts = 64;

// The temporary file's name for one try of one process, beside the file it will replace, so that
// the rename stays on one file system.
std::string TemporaryFileName(const std::string& path, unsigned long processId, unsigned attempt);

// At most kSettingsReadLimit bytes of a regular file (a link to one counts); none for a missing
// file, a folder, a FIFO, a device or a read error. Never blocks.
std::optional<std::string> ReadSettingsBytes(const std::string& path);

// Replaces the file whole through a temporary file of its own that is flushed to disk first, or
// leaves the old one untouched and returns false. A read-only file is not replaced. The old file's
// permission bits and, where the process may set them, its owner and group are kept.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

// A file that already holds exactly these bytes is left as it is (nothing written, nothing flushed);
// any other is replaced as ReplaceFileAtomically does. True when the file holds `content` afterwards.
bool ReplaceFileIfChanged(const std::string& path, const std::string& content);

}  // namespace kelvarin
