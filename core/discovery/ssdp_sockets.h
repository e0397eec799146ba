// The search's SSDP side: a UDP socket on each interface searched, the M-SEARCH rounds sent from them, and
// the replies read into the descriptions worth fetching.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/discovery/ipv4.h"
#include "core/discovery/location_policy.h"
#include "core/discovery/net.h"
#include "core/discovery/tv_search.h"
#include "core/host/loop.h"

namespace kelvarin::discovery {

class SsdpSockets {
public:
    SsdpSockets(EventLoop& loop, const SearchOptions& options) : loop_(loop), options_(options) {}
    ~SsdpSockets() { Close(); }
    SsdpSockets(const SsdpSockets&) = delete;
    SsdpSockets& operator=(const SsdpSockets&) = delete;

    // Picks the interfaces to search and opens a watched socket on each that can multicast.
    void Open();
    // Every interface searched, also those without a socket (the probe covers their subnets too).
    [[nodiscard]] const std::vector<net::LocalInterface>& Interfaces() const { return interfaces_; }
    [[nodiscard]] bool Listening() const { return !sockets_.empty(); }
    [[nodiscard]] int SocketCount() const { return static_cast<int>(sockets_.size()); }
    [[nodiscard]] int RoundsSent() const { return rounds_; }

    void SendRound(std::span<const char* const> targets);
    // False when the socket is not one of these. Replies are counted in `summary`; each LOCATION that may be
    // fetched and was not seen before joins `waiting`, the TV's own device at the front.
    bool ReadReplies(tcp::SocketHandle handle, SearchSummary& summary, std::deque<HttpUrl>& waiting);
    void Close();

private:
    struct SearchSocket {
        net::SocketHandle handle;
        net::LocalInterface interface;
    };

    [[nodiscard]] bool Chosen(const net::LocalInterface& interface) const;
    [[nodiscard]] bool Known(const net::LocalInterface& interface) const;
    void Read(const SearchSocket& socket, SearchSummary& summary, std::deque<HttpUrl>& waiting);

    EventLoop& loop_;
    const SearchOptions& options_;
    Ipv4 group_ = 0;
    int rounds_ = 0;
    std::vector<net::LocalInterface> interfaces_;
    std::vector<SearchSocket> sockets_;
    std::unordered_set<std::string> locations_;
};

}  // namespace kelvarin::discovery
