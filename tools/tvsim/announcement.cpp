/*
 * Builds the description server first, because the SSDP responder gives out its URL unless the
 * options set a location.
 */
#include "tools/tvsim/announcement.h"

namespace kelvarin::tvsim {

Announcement::Announcement(const std::string& address, const AnnounceOptions& options)
    : description_(address, options.descriptionPort, options.device, options.description),
      responder_(address, options.ssdp.location.value_or(description_.Url()), options.device, options.ssdp) {}

}  // namespace kelvarin::tvsim
