// Which description a reply may send the search to. A reply is unauthenticated: anyone on the network can
// name any address in it, so the search fetches only from the device that sent the reply, on the network
// the reply came in from, and never from a port that is no web server's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/discovery/ipv4.h"
#include "core/discovery/net.h"

namespace kelvarin::discovery {

struct HttpUrl {
    Ipv4 host = 0;
    uint16_t port = 80;
    std::string path = "/";  // with its query, as given
};

// "http://a.b.c.d[:port][/path]" with a dotted IPv4 host; no user part, no name to look up, no fragment.
std::optional<HttpUrl> ParseHttpUrl(std::string_view text);
std::string UrlText(const HttpUrl& url);

enum class LocationVerdict {
    Allowed,
    NotHttp,        // not an http URL with a dotted IPv4 host
    NotTheSender,   // another host than the one that replied
    OffTheNetwork,  // outside the subnet of the interface the reply came in on
    NotPrivate,     // the subnet is not a private, link-local or (when searched) loopback one
    ForbiddenPort,  // a system port other than 80, or the TV's own control port
};

// `controlPort`: the IP-control port searched for; a request there would reach the TV's command line.
LocationVerdict CheckLocation(std::string_view location, Ipv4 sender, const net::LocalInterface& arrivedOn,
                              uint16_t controlPort);

}  // namespace kelvarin::discovery
