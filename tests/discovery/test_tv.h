// A simulated TV on an address of the test network: its control port, and (unless told otherwise) its
// announcement, both as the search meets them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tools/tvsim/announcement.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {

struct TestTvSetting {
    uint16_t controlPort = 0;  // 0: an ephemeral one
    bool controlPortOpen = true;
    std::optional<tvsim::AnnounceOptions> announce = tvsim::AnnounceOptions{};  // none: SSDP unanswered
    std::optional<tvsim::LoginSetting> login = std::nullopt;
};

class TestTv {
public:
    TestTv(int host, TestTvSetting setting = {});

    const std::string& Address() const { return address_; }
    uint16_t ControlPort() const { return port_; }
    tvsim::SimulatedTv& Control() { return *control_; }
    const tvsim::Announcement& Announced() const { return *announcement_; }

private:
    std::string address_;
    std::unique_ptr<tvsim::SimulatedTv> control_;
    uint16_t port_ = 0;
    std::optional<tvsim::Announcement> announcement_;
};

// Its announcement's options with the device's name and UDN changed.
tvsim::AnnounceOptions Named(const std::string& name, const std::string& udn);

}  // namespace kelvarin::testing
