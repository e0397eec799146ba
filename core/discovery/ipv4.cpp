/*
 * Parses, prints and classifies addresses held as plain numbers. The range checks all come down to
 * masking off the host bits and comparing with a subnet's base.
 */
#include "core/discovery/ipv4.h"

namespace kelvarin::discovery {
namespace {

uint32_t Mask(int prefixLength) {
    // Both ends are handled apart because shifting a 32-bit value by 32 is undefined. For 24 the
    // formula gives 1 << 8 = 256, less 1 is 255, inverted 0xFFFFFF00.
    if (prefixLength <= 0) return 0;
    if (prefixLength >= 32) return 0xFFFFFFFFu;
    return ~((uint32_t{1} << (32 - prefixLength)) - 1);
}

}  // namespace

std::optional<Ipv4> ParseDottedQuad(std::string_view text) {
    Ipv4 address = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        unsigned value = 0;
        // Stops after three digits, so value stays small; a fourth digit then fails as a missing
        // dot or as trailing text.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
        }
        const std::size_t digits = pos - start;
        // "010" would be octal to some parsers and decimal to others: neither is taken.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
        address = (address << 8) | value;
    }
    if (pos != text.size()) return std::nullopt;
    return address;
}

std::string DottedQuad(Ipv4 address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Relies on base having no host bits set, as SubnetOf ensures; otherwise no address would match.
bool Subnet::Contains(Ipv4 address) const { return (address & Mask(prefixLength)) == base; }

Subnet SubnetOf(Ipv4 address, int prefixLength) { return {address & Mask(prefixLength), prefixLength}; }

bool IsPrivate(Ipv4 address) {
    return SubnetOf(0x0A000000, 8).Contains(address) || SubnetOf(0xAC100000, 12).Contains(address) ||
           SubnetOf(0xC0A80000, 16).Contains(address);
}

bool IsLinkLocal(Ipv4 address) { return SubnetOf(0xA9FE0000, 16).Contains(address); }

bool IsLoopback(Ipv4 address) { return (address >> 24) == 127; }

}  // namespace kelvarin::discovery
