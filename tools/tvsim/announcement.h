// The simulated TV announcing itself: its SSDP responder and its description server together.
#pragma once

#include <cstdint>
#include <string>

#include "tools/tvsim/description_server.h"
#include "tools/tvsim/ssdp_responder.h"

namespace kelvarin::tvsim {

struct AnnounceOptions {
    DeviceSetting device;
    DescriptionSetting description;
    SsdpSetting ssdp;
    uint16_t descriptionPort = 0;  // 0: an ephemeral one
};

// Both at once, for a TV on `address`.
class Announcement {
public:
    Announcement(const std::string& address, const AnnounceOptions& options);

    const DescriptionServer& Description() const { return description_; }
    const SsdpResponder& Responder() const { return responder_; }

private:
    DescriptionServer description_;
    SsdpResponder responder_;
};

}  // namespace kelvarin::tvsim
