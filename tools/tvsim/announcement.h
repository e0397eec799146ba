// The simulated TV announcing itself: its SSDP responder and its description server together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/tvsim/description_server.h"
#include "tools/tvsim/ssdp_responder.h"

namespace kelvarin::tvsim {

// The media renderer that the TVs announce beside their IP-control device, on the same address, with a UDN,
// a description (at /mrd/) and SSDP replies of its own.
DeviceSetting MediaRendererDevice();
DescriptionSetting MediaRendererDescription();

struct RendererSetting {
    DeviceSetting device = MediaRendererDevice();
    DescriptionSetting description = MediaRendererDescription();
};

struct AnnounceOptions {
    DeviceSetting device;
    DescriptionSetting description;
    SsdpSetting ssdp;
    uint16_t descriptionPort = 0;  // 0: an ephemeral one
    std::optional<RendererSetting> renderer = std::nullopt;
};

// Both at once, for a TV on `address`, and its renderer's when it has one.
class Announcement {
public:
    Announcement(const std::string& address, const AnnounceOptions& options);

    const DescriptionServer& Description() const { return description_; }
    const SsdpResponder& Responder() const { return responder_; }
    // Null without a renderer.
    const DescriptionServer* RendererDescription() const {
        return rendererDescription_ ? &*rendererDescription_ : nullptr;
    }

private:
    DescriptionServer description_;
    SsdpResponder responder_;
    std::optional<DescriptionServer> rendererDescription_;
    std::optional<SsdpResponder> rendererResponder_;
};

}  // namespace kelvarin::tvsim
