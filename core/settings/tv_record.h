// The TV as the program knows it: its address and port as the settings window's fields hold them, and what
// was learned about it once commands reached it, each with the address (dotted) it was learned at, so that
// it is never taken for another TV's. The App and its parts read this one record.
#pragma once

#include <optional>
#include <string>

#include "core/link/mac_address.h"

namespace kelvarin {

struct TvRecord {
    std::string address;  // as typed: dotted IPv4 or a host name (Kelvarin.ini's line 2)
    std::string port;     // as typed (line 3)
    std::string udn;      // its unique name (Kelvarin-tv.ini); empty: not known
    std::string udnAt;
    std::optional<MacAddress> mac;  // its hardware address, for the wake-up (Kelvarin-remote.ini)
    std::string macAt;
};

}  // namespace kelvarin
