// A network card's hardware address.
#pragma once

#include <array>
#include <cstdint>

namespace kelvarin {

using MacAddress = std::array<uint8_t, 6>;

}  // namespace kelvarin
