// The kernel's neighbour table (the ARP cache) on Linux: the hardware address a machine on the local network
// answered with.
#pragma once

#include <optional>
#include <string>

#include "core/host/neighbour_table.h"
#include "core/link/mac_address.h"

namespace kelvarin::posix {

// The address that a table in the form of /proc/net/arp gives for the IPv4 address (dotted); none when it holds
// no complete entry for it.
std::optional<MacAddress> NeighbourMacIn(const std::string& table, const std::string& dottedAddress);
// The same from /proc/net/arp.
std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress);

// The same, as the core asks for it.
class SystemNeighbourTable final : public NeighbourTable {
public:
    std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) override {
        return posix::NeighbourMac(dottedAddress);
    }
};

}  // namespace kelvarin::posix
