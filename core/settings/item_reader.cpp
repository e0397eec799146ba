#include "core/settings/item_reader.h"

namespace kelvarin {

std::optional<std::string> SettingsItemReader::Next() {
    if (pos_ >= content_.size()) return std::nullopt;
    const std::size_t end = content_.find_first_of(separators_, pos_);
    if (end == std::string::npos) {
        std::string item = content_.substr(pos_);
        pos_ = content_.size();
        return item;
    }
    std::string item = content_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (content_[end] == '\r' && pos_ < content_.size() && content_[pos_] == '\n') ++pos_;
    return item;
}

std::optional<std::string> ItemValue(const std::string& item) {
    const std::size_t first = item.find('=');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = item.find('=', first + 1);
    return item.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::optional<NamedValue> SplitNamedValue(const std::string& line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return NamedValue{line.substr(0, equals), line.substr(equals + 1)};
}

}  // namespace kelvarin
