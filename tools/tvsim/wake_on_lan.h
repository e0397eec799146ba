// The network address of the simulated TV and the Wake-on-LAN magic packet that wakes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin::tvsim {

using MacAddress = std::array<uint8_t, 6>;

// A locally administered address, so that it is no maker's.
inline constexpr MacAddress kDefaultMac = {0x02, 0x4B, 0x56, 0x00, 0x00, 0x01};

// Six pairs of hex digits, separated by ':' or '-' or not at all.
std::optional<MacAddress> ParseMac(std::string_view text);
// "02:4B:56:00:00:01"
std::string FormatMac(const MacAddress& mac);

// True when the datagram holds a magic packet for `mac`: six 0xFF bytes, then the address sixteen times,
// anywhere in it (senders may put a header before it or a password after it).
bool HoldsMagicPacket(std::string_view datagram, const MacAddress& mac);

}  // namespace kelvarin::tvsim
