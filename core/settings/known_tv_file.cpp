#include "core/settings/known_tv_file.h"

#include <algorithm>

#include "core/settings/item_reader.h"

namespace kelvarin {
namespace {

// As long as the search shows a UDN at most.
constexpr std::size_t kLongestValue = 128;

bool Plain(const std::string& value) {
    return !value.empty() && value.size() <= kLongestValue && std::all_of(value.begin(), value.end(), [](char c) {
        return c > ' ' && c < '\x7f' && c != ',' && c != '=';
    });
}

}  // namespace

std::optional<KnownTv> ParseKnownTvFile(const std::string& text) {
    KnownTv tv;
    // Whole lines, each value all that follows its "=": a value cut short could name another TV.
    SettingsItemReader lines(text, ItemEnd::LineEnd);
    while (const std::optional<std::string> line = lines.Next()) {
        const std::optional<NamedValue> field = SplitNamedValue(*line);
        if (!field) continue;
        if (field->name == "TVAddress") tv.address = field->value;
        if (field->name == "UDN") tv.udn = field->value;
    }
    if (!Plain(tv.address) || !Plain(tv.udn)) return std::nullopt;
    return tv;
}

std::string FormatKnownTvFile(const KnownTv& tv) {
    const char* crlf = "\r\n";
    return std::string("[TV]") + crlf + "TVAddress=" + tv.address + crlf + "UDN=" + tv.udn + crlf;
}

}  // namespace kelvarin
