/*
 * Cuts a settings file's text into items, takes the value out of an item, and builds and writes
 * the text. The reader keeps its place between calls, so a caller repeats Next() until it gives
 * nothing and tells items apart by their order.
 */
#include "core/app/settings_file.h"

namespace kelvarin {

std::optional<std::string> SettingsItemReader::Next() {
    // A separator at the very end leaves nothing behind it, so the closing CR LF yields no extra
    // empty item; a blank line in the middle does yield one.
    if (pos_ >= content_.size()) return std::nullopt;
    const std::size_t end = content_.find_first_of(separators_, pos_);
    if (end == std::string::npos) {
        std::string item = content_.substr(pos_);
        pos_ = content_.size();
        return item;
    }
    std::string item = content_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // CR LF counts as one end; without this step each line would be followed by an empty item and
    // later positions would shift.
    if (content_[end] == '\r' && pos_ < content_.size() && content_[pos_] == '\n') ++pos_;
    return item;
}

std::optional<std::string> ItemValue(const std::string& item) {
    const std::size_t first = item.find('=');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = item.find('=', first + 1);
    // "TVPort=10002" gives "10002", "a=b=c" gives "b", and "a=" gives an empty value rather than
    // none.
    return item.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string FormatSettingsFile(const std::string& address, const std::string& port, bool channelModeDTV) {
    const char* crlf = "\r\n";
    return std::string("[General]") + crlf + "TVAddress=" + address + crlf + "TVPort=" + port + crlf + crlf +
           "[State]" + crlf + "ChannelMode=" + (channelModeDTV ? "DTV" : "TV") + crlf;
}

bool ReplaceFileIfChanged(const std::string& path, const std::string& content) {
    // Reading back costs far less than a write and two flushes, and wears nothing.
    if (ReadSettingsBytes(path) == content) return true;
    return ReplaceFileAtomically(path, content);
}

std::string TemporaryFileName(const std::string& path, unsigned long processId, unsigned attempt) {
    // Process 120 on try 3 gets the path followed by ".120-3.tmp".
    return path + "." + std::to_string(processId) + "-" + std::to_string(attempt) + ".tmp";
}

}  // namespace kelvarin
