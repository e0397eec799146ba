// The system's neighbour table (the ARP cache) on Windows, through the IP Helper.
#pragma once

#include <optional>
#include <string>

#include "core/host/neighbour_table.h"
#include "core/link/mac_address.h"

namespace kelvarin::win32 {

// The hardware address of the IPv4 address (dotted) where the table holds a resolved entry for it.
std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress);

// The same, as the core asks for it.
class SystemNeighbourTable final : public NeighbourTable {
public:
    std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) override {
        return win32::NeighbourMac(dottedAddress);
    }
};

}  // namespace kelvarin::win32
