// Any bytes as a search reply from a device on the network: a reply read is one with a LOCATION within its
// limit and free of spaces and control characters; a LOCATION that parses as a URL reads back the same from
// its own text; checking where it leads never fails.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/discovery/location_policy.h"
#include "core/discovery/ssdp_message.h"
#include "fuzz/check.h"

using kelvarin::fuzz::Check;
namespace discovery = kelvarin::discovery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<discovery::SearchReply> reply = discovery::ReadSearchReply(bytes);
    if (!reply) return 0;
    Check(size <= discovery::kReplyLimit, "no reply longer than the limit is read");
    Check(!reply->location.empty() && reply->location.size() <= discovery::kLocationLimit,
          "the LOCATION is there and within its limit");
    for (const char c : reply->location) {
        Check(static_cast<unsigned char>(c) > 32 && c != 127, "the LOCATION holds no space or control character");
    }
    if (const std::optional<discovery::HttpUrl> url = discovery::ParseHttpUrl(reply->location)) {
        const std::optional<discovery::HttpUrl> again = discovery::ParseHttpUrl(discovery::UrlText(*url));
        Check(again && again->host == url->host && again->port == url->port && again->path == url->path,
              "a URL reads back the same from its own text");
    }
    const discovery::net::LocalInterface lan{"eth0", 0xC0A80105, 24, false, true};
    const discovery::LocationVerdict verdict = discovery::CheckLocation(reply->location, 0xC0A80114, lan, 10002);
    if (verdict == discovery::LocationVerdict::Allowed) {
        Check(discovery::ParseHttpUrl(reply->location)->host == 0xC0A80114, "only the sender's description is fetched");
    }
    return 0;
}
