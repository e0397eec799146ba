// The system's neighbour table (ARP cache).
#pragma once

#include <optional>
#include <string>

#include "core/host/hardware_address.h"

namespace kelvarin {

class NeighbourTable {
public:
    virtual ~NeighbourTable() = default;

    // The hardware address that the table holds for the IPv4 address (dotted); none when it holds none.
    virtual std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) = 0;
};

}  // namespace kelvarin
