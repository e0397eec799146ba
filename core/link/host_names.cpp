/*
 * Settles from the text alone which hosts need no resolver, and writes address bytes as dotted
 * text.
 */
#include "core/link/host_names.h"

#include <algorithm>
#include <cctype>

namespace kelvarin::tcp {

bool IsReservedInvalidName(const std::string& host) {
    // Trailing dots and case don't count: "TV.Invalid." is compared as "tv.invalid".
    std::string name = host;
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::string kTld = "invalid";
    if (name == kTld) return true;
    // The dot before the suffix is required, so "notinvalid" doesn't match; the size test keeps
    // that index in range.
    return name.size() > kTld.size() && name.compare(name.size() - kTld.size(), kTld.size(), kTld) == 0 &&
           name[name.size() - kTld.size() - 1] == '.';
}

bool HasControlCharacter(const std::string& text) {
    return std::ranges::any_of(text, [](char c) {
        // Unsigned, or bytes from 0x80 up could be negative and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::optional<std::string> ResolvedWithoutLookup(const std::string& host) {
    if (HasControlCharacter(host)) return host;
    if (IsReservedInvalidName(host)) return std::string();
    return std::nullopt;
}

std::string DottedQuad(const unsigned char* bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

}  // namespace kelvarin::tcp
