// Kelvarin.ini: six CR LF lines, read back by position.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvarin {

// The file holds six short lines; anything beyond this many bytes is never read.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{64} * 1024;
// Names a save tries for its temporary file before it gives up.
inline constexpr unsigned kTemporaryNameAttempts = 64;

// Where an item of a file ends: Kelvarin.ini's reading rule cuts at a comma as well; the files beside it
// hold whole lines.
enum class ItemEnd { LineEndOrComma, LineEnd };

// Hands out a file's items one by one.
class SettingsItemReader {
public:
    explicit SettingsItemReader(std::string content, ItemEnd end = ItemEnd::LineEndOrComma)
        : content_(std::move(content)), separators_(end == ItemEnd::LineEndOrComma ? ",\r\n" : "\r\n") {}
    // Empty once the file's end is reached.
    std::optional<std::string> Next();

private:
    std::string content_;
    const char* separators_;
    std::size_t pos_ = 0;
};

// The text between the first "=" and the next "=" or the item's end; none without "=".
std::optional<std::string> ItemValue(const std::string& item);

// The file exactly as the exit writes it.
std::string FormatSettingsFile(const std::string& address, const std::string& port, bool channelModeDTV);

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
