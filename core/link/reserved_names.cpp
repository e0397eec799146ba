#include "core/link/reserved_names.h"

#include <cctype>

namespace kelvarin::modTCP {

bool IsReservedInvalidName(const std::string& host) {
    std::string name = host;
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::string kTld = "invalid";
    if (name == kTld) return true;
    return name.size() > kTld.size() && name.compare(name.size() - kTld.size(), kTld.size(), kTld) == 0 &&
           name[name.size() - kTld.size() - 1] == '.';
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace kelvarin::modTCP
