#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvarin {

// Space, tab, CR or LF around an optional sign and decimal digits, within -32768..32767.
// No other notation (fractions, exponents, digit grouping) is taken.
std::optional<int16_t> TextToInt16(const std::string& text);

// A value that is not negative, filled on the left with "0" to the width.
std::string ZeroPadded(int value, std::size_t width);

}  // namespace kelvarin
