/*
 * Builds the nine-byte frame for a TV command and reads a port number strictly from text.
 */
#include "core/link/frame.h"

namespace kelvarin {

std::string BuildFrame(const std::string& command) {
    std::string frame =
        (command.substr(0, kCommandLength) + std::string(kCommandLength, ' ')).substr(0, kCommandLength);
    frame += '\r';
    return frame;
}

std::optional<uint16_t> ParsePort(const std::string& text) {
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Tested after each digit, so value never exceeds 655359 and a long row of digits cannot
        // wrap round.
        if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace kelvarin
