/*
 * Pairs each description server with an SSDP responder that is handed its URL, so the server must
 * be built first; the order of the members in the class sees to that.
 */
#include "tools/tvsim/announcement.h"

namespace kelvarin::tvsim {

DeviceSetting MediaRendererDevice() {
    DeviceSetting device;
    device.udn = "uuid:e94ee5fe-0a78-11e1-b06a-34f62d100001";
    device.deviceType = "urn:schemas-upnp-org:device:MediaRenderer:1";
    device.serviceType = "";
    return device;
}

DescriptionSetting MediaRendererDescription() {
    DescriptionSetting setting;
    setting.path = "/mrd/";
    return setting;
}

Announcement::Announcement(const std::string& address, const AnnounceOptions& options)
    : description_(address, options.descriptionPort, options.device, options.description),
      responder_(address, options.ssdp.location.value_or(description_.Url()), options.device, options.ssdp) {
    if (!options.renderer) return;
    // Port 0, as the TV's own server may already hold descriptionPort on this address.
    rendererDescription_.emplace(address, 0, options.renderer->device, options.renderer->description);
    SsdpSetting ssdp = options.ssdp;
    // A location set for the TV would lead searchers to the TV's description.
    ssdp.location.reset();
    rendererResponder_.emplace(address, rendererDescription_->Url(), options.renderer->device, ssdp);
}

}  // namespace kelvarin::tvsim
