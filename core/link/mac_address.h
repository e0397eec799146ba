// A network card's hardware address, and the Wake-on-LAN magic packet that wakes the machine that has it.
#pragma once

#include <optional>
#include <string>

#include "core/host/hardware_address.h"

namespace kelvarin {

// Six pairs of hex digits between ':' or '-' ("34:F6:2D:0A:0B:0C"); none for anything else, and for the
// all-zero address that the neighbour tables show for an entry still unresolved.
std::optional<MacAddress> ParseMacAddress(const std::string& text);
// "34:F6:2D:0A:0B:0C"
std::string FormatMacAddress(const MacAddress& mac);

// Six 0xFF bytes, then the address sixteen times.
std::string MagicPacket(const MacAddress& mac);

}  // namespace kelvarin
