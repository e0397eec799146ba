// A search for TVs on the network that shows nothing, and what it finds.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin {

// A TV found on the network, as the Find dialog lists it.
struct TvListing {
    std::string address;  // dotted IPv4
    std::string name;     // may be empty: a TV found by its port alone has none
    std::string model;
    std::string udn;  // the device's unique name; may be empty
};

// What a search for TVs looks for.
struct TvSearchRequest {
    uint16_t controlPort = 10002;  // the IP-control port as the settings name it
    std::string udn;               // the one TV wanted (the search ends once it is found); empty: every TV
    uint32_t limitMs = 0;          // the search ends by then; 0: at its own pace, as the Find dialog's
    std::string tvAddress;         // the address (dotted) of the TV it is to tell about; empty: none in particular
    bool quiet = false;            // asked in passing: when no search can be made, nothing says so
};

class TvSearchHost {
public:
    virtual ~TvSearchHost() = default;

    // Searches the network for TVs without showing anything; what it found comes back as
    // App::TvSearchEnded once it has ended, by the request's limit. One that runs is started anew (and
    // its end does not come). One for a TV at an address that the host's searches do not look at (loopback)
    // ends at once with nothing.
    virtual void StartTvSearch(const TvSearchRequest& request) = 0;
};

}  // namespace kelvarin
