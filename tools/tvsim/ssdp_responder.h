// The simulated TV answering SSDP M-SEARCH requests as the TVs do; it can be told to misbehave for the
// search's hostile cases.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/tvsim/description_server.h"

namespace kelvarin::tvsim {

// What the SSDP responder sends back.
enum class ReplyBehaviour {
    Normal,
    Huge,       // a reply of 64 KB
    Malformed,  // replies whose headers no reader may take: a LOCATION twice, with a space, without a colon ...
    Flood,      // 100 replies to each request, each with a LOCATION of its own (the description's, "?1", "?2" ...)
};

struct SsdpSetting {
    std::string group = "239.255.255.250";
    uint16_t port = 1900;
    ReplyBehaviour behaviour = ReplyBehaviour::Normal;
    std::optional<std::string> location;  // none: the description server's address
    std::chrono::milliseconds replyDelay{0};
};

// Answers M-SEARCH on the group, joined on the interface that holds `address`, from `address`.
class SsdpResponder {
public:
    SsdpResponder(const std::string& address, std::string location, DeviceSetting device, SsdpSetting setting);
    ~SsdpResponder();
    SsdpResponder(const SsdpResponder&) = delete;
    SsdpResponder& operator=(const SsdpResponder&) = delete;

    int Searches() const;  // M-SEARCH requests read

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelvarin::tvsim
