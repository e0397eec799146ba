/*
 * Converts a MAC address between text and six bytes, and searches a datagram for the pattern that
 * wakes that address. Parsing takes either letter case, but formatting gives upper case with
 * colons, so a round trip can change the text.
 */
#include "tools/tvsim/wake_on_lan.h"

namespace kelvarin::tvsim {
namespace {

constexpr std::size_t kSyncBytes = 6;
constexpr std::size_t kRepetitions = 16;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::optional<uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<MacAddress> ParseMac(std::string_view text) {
    // Bare text has 12 characters and separated text 17; checking this first keeps the indexing
    // below in range.
    const std::size_t bare = 2 * MacAddress{}.size();
    const bool separated = text.size() == bare + MacAddress{}.size() - 1;
    if (!separated && text.size() != bare) return std::nullopt;
    const char separator = separated ? text[2] : '\0';
    if (separated && separator != ':' && separator != '-') return std::nullopt;
    MacAddress mac{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // The && skips the increment for the first pair and for bare text. Mixed separators, as in
        // "02:4B-56", fail here.
        if (separated && i > 0 && text[at++] != separator) return std::nullopt;
        const auto high = HexDigit(text[at++]);
        const auto low = HexDigit(text[at++]);
        if (!high || !low) return std::nullopt;
        mac[i] = static_cast<uint8_t>(*high << 4 | *low);
    }
    return mac;
}

std::string FormatMac(const MacAddress& mac) {
    std::string text;
    for (const uint8_t byte : mac) {
        if (!text.empty()) text += ':';
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    return text;
}

bool HoldsMagicPacket(std::string_view datagram, const MacAddress& mac) {
    // The pattern takes 6 + 16 * 6 = 102 bytes, so a shorter datagram cannot match.
    std::string pattern(kSyncBytes, '\xFF');
    for (std::size_t i = 0; i < kRepetitions; ++i) pattern.append(mac.begin(), mac.end());
    return datagram.find(pattern) != std::string_view::npos;
}

}  // namespace kelvarin::tvsim
