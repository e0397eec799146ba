#include "core/discovery/ssdp_sockets.h"

#include <algorithm>
#include <optional>

#include "core/discovery/ssdp_message.h"

namespace kelvarin::discovery {
namespace {

// Devices answer within MX seconds, at a random moment; 1 keeps the search short.
constexpr int kMaxWaitSeconds = 1;
// Replies read at one wake; the rest wait for the next, so that a flood cannot hold the loop.
constexpr int kDatagramsPerWake = 64;

bool Mentions(const SearchReply& reply, std::string_view what) {
    return reply.searchTarget.find(what) != std::string::npos || reply.uniqueName.find(what) != std::string::npos;
}

}  // namespace

void SsdpSockets::Open() {
    const std::optional<Ipv4> group = ParseDottedQuad(options_.group);
    group_ = group.value_or(0);
    for (const net::LocalInterface& interface : net::UpInterfaces()) {
        if (!Chosen(interface) || Known(interface)) continue;
        interfaces_.push_back(interface);
        if (!interface.multicast || !group) continue;
        net::SocketHandle handle = net::OpenSearchSocket(interface.address, options_.multicastHops);
        if (handle < 0) continue;
        sockets_.push_back({handle, interface});
        loop_.WatchSocket(handle, Readiness::Readable);
    }
}

bool SsdpSockets::Chosen(const net::LocalInterface& interface) const {
    if (!options_.interfaces.empty()) {
        return std::find(options_.interfaces.begin(), options_.interfaces.end(), interface.name) !=
               options_.interfaces.end();
    }
    return !interface.loopback || options_.includeLoopback;
}

// Another address of an interface already chosen, in the same subnet: searching from it too would only ask
// the same devices twice.
bool SsdpSockets::Known(const net::LocalInterface& interface) const {
    return std::any_of(interfaces_.begin(), interfaces_.end(), [&interface](const net::LocalInterface& known) {
        return known.name == interface.name &&
               SubnetOf(known.address, known.prefixLength).Contains(interface.address) &&
               known.prefixLength == interface.prefixLength;
    });
}

void SsdpSockets::SendRound(std::span<const char* const> targets) {
    ++rounds_;
    const std::string host = options_.group + ":" + std::to_string(options_.ssdpPort);
    for (const SearchSocket& socket : sockets_) {
        for (const char* target : targets) {
            net::SendDatagram(socket.handle, SearchRequest(target, host, kMaxWaitSeconds), group_, options_.ssdpPort);
        }
    }
}

bool SsdpSockets::ReadReplies(tcp::SocketHandle handle, SearchSummary& summary, std::deque<HttpUrl>& waiting) {
    for (const SearchSocket& socket : sockets_) {
        if (socket.handle != handle) continue;
        Read(socket, summary, waiting);
        return true;
    }
    return false;
}

void SsdpSockets::Read(const SearchSocket& socket, SearchSummary& summary, std::deque<HttpUrl>& waiting) {
    net::Datagram datagram;
    for (int n = 0; n < kDatagramsPerWake; ++n) {
        const net::Received received = net::ReceiveDatagram(socket.handle, datagram);
        if (received == net::Received::Nothing || received == net::Received::Failed) return;
        ++summary.repliesRead;
        const std::optional<SearchReply> reply =
            received == net::Received::Datagram ? ReadSearchReply(datagram.bytes) : std::nullopt;
        if (!reply || CheckLocation(reply->location, datagram.source, socket.interface, options_.controlPort) !=
                          LocationVerdict::Allowed) {
            ++summary.repliesRefused;
            continue;
        }
        const std::optional<HttpUrl> url = ParseHttpUrl(reply->location);
        const std::string key = UrlText(*url);
        if (locations_.count(key) != 0) continue;
        // A flood of replies, each with another LOCATION, holds no more than this in memory.
        if (static_cast<int>(locations_.size()) >= options_.maxFetches) {
            ++summary.repliesRefused;
            continue;
        }
        locations_.insert(key);
        // The TV's own device first, where fetches have to wait for a turn.
        if (Mentions(*reply, "AquosIPC")) {
            waiting.push_front(*url);
        } else {
            waiting.push_back(*url);
        }
    }
}

void SsdpSockets::Close() {
    for (SearchSocket& socket : sockets_) {
        loop_.UnwatchSocket(socket.handle);
        net::Close(socket.handle);
    }
    sockets_.clear();
}

}  // namespace kelvarin::discovery
