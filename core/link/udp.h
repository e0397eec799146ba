// One UDP datagram out, for the wake-up packet. Plain values in and out, like the TCP half (tcp.h).
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin::udp {

// Sends `bytes` to the IPv4 address (dotted) and port, broadcast allowed; false when it did not go out.
bool SendDatagram(const std::string& dottedAddress, uint16_t port, const std::string& bytes);

}  // namespace kelvarin::udp
