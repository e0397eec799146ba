// Kelvarin.ini: six CR LF lines, read back by position.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvarin {

// Hands out the file's items one by one: an item ends at a line end or a comma.
class SettingsItemReader {
public:
    explicit SettingsItemReader(std::string content) : content_(std::move(content)) {}
    // Empty once the file's end is reached.
    std::optional<std::string> Next();

private:
    std::string content_;
    std::size_t pos_ = 0;
};

// The text between the first "=" and the next "=" or the item's end; none without "=".
std::optional<std::string> ItemValue(const std::string& item);

// The file exactly as the exit writes it.
std::string FormatSettingsFile(const std::string& address, const std::string& port, bool channelModeDTV);

// Replaces the file whole, or leaves the old one untouched and returns false.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

}  // namespace kelvarin
