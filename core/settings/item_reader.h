// The one reader of the three settings files: their items one by one, and the value of each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvarin {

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

// Kelvarin.ini's value of an item: the text between the first "=" and the next "=" or the item's end; none
// without "=".
std::optional<std::string> ItemValue(const std::string& item);

// A "Name=value" line of the files beside Kelvarin.ini: the value is all that follows the first "=".
struct NamedValue {
    std::string name;
    std::string value;
};
std::optional<NamedValue> SplitNamedValue(const std::string& line);

}  // namespace kelvarin
