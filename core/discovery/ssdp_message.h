// The SSDP messages of a search: the M-SEARCH request sent to the group, and the unicast replies read back.
// A reply comes from anyone on the network, so it is read as untrusted bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin::discovery {

inline constexpr const char* kIpControlDeviceType = "urn:schemas-sharp-co-jp:device:AquosIPC:1";
inline constexpr const char* kIpControlServiceType = "urn:schemas-sharp-co-jp:service:X_IPcontrol:1";
inline constexpr const char* kRootDeviceTarget = "upnp:rootdevice";
inline constexpr const char* kAllTarget = "ssdp:all";

// A search reply is a few hundred bytes; a longer one is not read.
inline constexpr std::size_t kReplyLimit = 8192;
// A LOCATION longer than this is no device's.
inline constexpr std::size_t kLocationLimit = 512;

// `host` is the group and port as the HOST header names them ("239.255.255.250:1900"); devices answer within
// `maxWaitSeconds`.
std::string SearchRequest(std::string_view searchTarget, std::string_view host, int maxWaitSeconds);

struct SearchReply {
    std::string location;
    std::string searchTarget;  // ST
    std::string uniqueName;    // USN
};

// A reply with status 200 and exactly one usable LOCATION; none for anything else (a NOTIFY, another status,
// a LOCATION missing, given twice, too long or holding a space or control character, a reply too long).
// Header names in any case; lines end in CR LF or a bare LF; lines without a colon are skipped.
std::optional<SearchReply> ReadSearchReply(std::string_view bytes);

}  // namespace kelvarin::discovery
