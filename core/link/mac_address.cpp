/*
 * Converts a hardware address between text and six bytes and builds the wake-up payload from those
 * bytes; no state is shared, and lowercase or '-' input formats back as uppercase with ':'.
 */
#include "core/link/mac_address.h"

#include <algorithm>

namespace kelvarin {
namespace {

constexpr std::size_t kPairs = 6;
constexpr int kMagicRepeats = 16;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<MacAddress> ParseMacAddress(const std::string& text) {
    // "xx:xx:xx:xx:xx:xx": two digits a pair and one separator between pairs, the same throughout.
    if (text.size() != kPairs * 3 - 1) return std::nullopt;
    const char separator = text[2];
    if (separator != ':' && separator != '-') return std::nullopt;
    MacAddress mac{};
    for (std::size_t pair = 0; pair < kPairs; ++pair) {
        // The last pair starts at 15, so its low digit is text[16], the end of the 17 characters
        // checked above.
        const std::size_t at = pair * 3;
        if (pair > 0 && text[at - 1] != separator) return std::nullopt;
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        // Must precede the cast: "G0" would give -1 * 16 + 0 = -16, stored as 240.
        if (high < 0 || low < 0) return std::nullopt;
        mac[pair] = static_cast<uint8_t>(high * 16 + low);
    }
    if (std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; })) return std::nullopt;
    return mac;
}

std::string FormatMacAddress(const MacAddress& mac) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : mac) {
        if (!text.empty()) text += ':';
        // Both halves are written even when zero, so 0x0A gives "0A" and the text parses again.
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::string MagicPacket(const MacAddress& mac) {
    // The result is 6 + 16 * 6 = 102 bytes and may hold zeros, so its length must come from
    // size().
    std::string packet(kPairs, '\xFF');
    for (int i = 0; i < kMagicRepeats; ++i) packet.append(mac.begin(), mac.end());
    return packet;
}

}  // namespace kelvarin
