// The settings file's reader on any bytes: items never hold a separator, together they are exactly
// the file without its separators, and every value is the bounded piece behind the first "=".
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings/item_reader.h"
#include "fuzz/check.h"

using kelvarin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    kelvarin::SettingsItemReader reader(content);
    std::string joined;
    std::size_t items = 0;
    while (const std::optional<std::string> item = reader.Next()) {
        // Also bounds the loop: a reader that stopped moving forward would abort here instead of
        // running forever. With 3 bytes of input, a fourth item fails.
        Check(++items <= size, "every item uses up at least one byte");
        Check(item->find_first_of(",\r\n") == std::string::npos, "an item holds no line end or comma");
        joined += *item;
        const std::optional<std::string> value = kelvarin::ItemValue(*item);
        const std::size_t first = item->find('=');
        Check(value.has_value() == (first != std::string::npos), "a value exactly when the item has an \"=\"");
        // Only the value checks are skipped; the item has already been added to `joined`.
        if (!value) continue;
        // Strictly shorter, because the "=" itself belongs to the item but not to the value.
        Check(value->size() < item->size(), "a value is shorter than its item");
        Check(value->find('=') == std::string::npos, "a value holds no \"=\"");
        Check(item->compare(first + 1, value->size(), *value) == 0, "the value follows the first \"=\"");
        // For "a=b=c", `first` is 1 and the value "b", so `after` is 3, the second "=". For "a="
        // the value is empty and `after` equals the size.
        const std::size_t after = first + 1 + value->size();
        Check(after == item->size() || (*item)[after] == '=', "the value runs to the next \"=\" or the end");
    }
    std::string withoutSeparators;
    for (const char c : content) {
        if (c != ',' && c != '\r' && c != '\n') withoutSeparators += c;
    }
    // Catches bytes that were lost, doubled or put out of order between items, which the checks on
    // single items cannot see.
    Check(joined == withoutSeparators, "the items are the file less its separators");
    return 0;
}
