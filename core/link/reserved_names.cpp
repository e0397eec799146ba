/*
 * Two checks on host text made without any lookup: one matches a suffix after dropping trailing
 * dots and folding case, the other scans for control bytes.
 */
#include "core/link/reserved_names.h"

#include <algorithm>
#include <cctype>

namespace kelvarin::tcp {

bool IsReservedInvalidName(const std::string& host) {
    std::string name = host;
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::string kTld = "invalid";
    if (name == kTld) return true;
    // The dot test demands a whole label: "TV.Invalid." matches, "notinvalid" does not.
    return name.size() > kTld.size() && name.compare(name.size() - kTld.size(), kTld.size(), kTld) == 0 &&
           name[name.size() - kTld.size() - 1] == '.';
}

bool HasControlCharacter(const std::string& text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace kelvarin::tcp
