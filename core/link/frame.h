#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvarin {

inline constexpr std::size_t kCommandLength = 8;

// Eight characters, cut or filled with spaces, then CR.
std::string BuildFrame(const std::string& command);

// A whole number from 1 to 65535 in decimal digits, or none.
std::optional<uint16_t> ParsePort(const std::string& text);

}  // namespace kelvarin
