/*
 * Turns the known TV into text and back with the settings file's item reader, but matches lines by
 * name; both values must pass Plain.
 */
#include "core/app/known_tv_file.h"

#include <algorithm>

#include "core/app/settings_file.h"

namespace kelvarin {
namespace {

// As long as the search shows a UDN at most.
constexpr std::size_t kLongestValue = 128;

// Bytes above 0x7f fail too, whether char is signed (negative) or unsigned (too large).
bool Plain(const std::string& value) {
    return !value.empty() && value.size() <= kLongestValue &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < '\x7f' && c != ','; });
}

}  // namespace

std::optional<KnownTv> ParseKnownTvFile(const std::string& text) {
    KnownTv tv;
    SettingsItemReader items(text);
    while (const std::optional<std::string> item = items.Next()) {
        const std::optional<std::string> value = ItemValue(*item);
        if (!value) continue;
        // Of repeated names the last one wins.
        const std::string name = item->substr(0, item->find('='));
        if (name == "TVAddress") tv.address = *value;
        if (name == "UDN") tv.udn = *value;
    }
    if (!Plain(tv.address) || !Plain(tv.udn)) return std::nullopt;
    return tv;
}

// Nothing is checked here: a UDN "a,b" would read back as "a", which is why FoundAgain::Learn
// compares first.
std::string FormatKnownTvFile(const KnownTv& tv) {
    const char* crlf = "\r\n";
    return std::string("[TV]") + crlf + "TVAddress=" + tv.address + crlf + "UDN=" + tv.udn + crlf;
}

}  // namespace kelvarin
