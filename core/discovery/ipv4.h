// IPv4 addresses as numbers in host order, and the subnets the search may look into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin::discovery {

using Ipv4 = uint32_t;  // host order: 192.168.1.2 is 0xC0A80102

// Four decimal parts of 0..255, nothing else (no leading zeros beyond a single "0", no other forms).
std::optional<Ipv4> ParseDottedQuad(std::string_view text);
std::string DottedQuad(Ipv4 address);

struct Subnet {
    Ipv4 base = 0;  // the address with its host bits cleared
    int prefixLength = 32;

    [[nodiscard]] bool Contains(Ipv4 address) const;
};

Subnet SubnetOf(Ipv4 address, int prefixLength);

bool IsPrivate(Ipv4 address);    // 10/8, 172.16/12, 192.168/16
bool IsLinkLocal(Ipv4 address);  // 169.254/16
bool IsLoopback(Ipv4 address);   // 127/8

}  // namespace kelvarin::discovery
