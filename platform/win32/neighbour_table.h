// The system's neighbour table (the ARP cache) on Windows, through the IP Helper.
#pragma once

#include <optional>
#include <string>

#include "core/remote/mac_address.h"

namespace kelvarin::win32 {

// The hardware address of the IPv4 address (dotted) where the table holds a resolved entry for it.
std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress);

}  // namespace kelvarin::win32
