// Kelvarin-tv.ini, beside Kelvarin.ini: the UDN of the TV that commands last reached, and the address they
// reached it at, so that the TV can be found again when its address changes. Kelvarin.ini keeps its six
// lines, which older versions read by position.
#pragma once

#include <optional>
#include <string>

namespace kelvarin {

inline constexpr const char* kKnownTvFileName = "Kelvarin-tv.ini";

struct KnownTv {
    std::string address;  // dotted IPv4
    std::string udn;
    friend bool operator==(const KnownTv&, const KnownTv&) = default;
};

// "TVAddress=" and "UDN=" lines in any order; none when either is missing, empty, longer than any UDN is
// shown, or holds a space, a comma, an "=" or a control character: a broken file knows no TV.
std::optional<KnownTv> ParseKnownTvFile(const std::string& text);
// CR LF lines, as Kelvarin.ini.
std::string FormatKnownTvFile(const KnownTv& tv);

}  // namespace kelvarin
