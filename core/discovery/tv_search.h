// Finding the TVs on the local network: SSDP searches on every interface, the descriptions they point to,
// and, when none of them is a TV a second into the search, a probe of the IP-control port across the local
// subnets. Nothing here waits: the search goes on when its runner delivers its timer or a ready socket
// (core/host/loop.h, its timer TimerId::Search) or a fetched description (description_fetcher.h). Each TV is
// reported as it is found, the end once; both from inside those deliveries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/description_fetcher.h"
#include "core/host/loop.h"

namespace kelvarin::discovery {

struct SearchOptions {
    std::string group = "239.255.255.250";
    uint16_t ssdpPort = 1900;
    // Interfaces searched by name; empty: every interface that is up and can multicast, loopback left out.
    std::vector<std::string> interfaces = {};
    bool includeLoopback = false;  // loopback interfaces too (tests on one host)
    int multicastHops = 2;         // how far a router may pass the request on
    uint16_t controlPort = 10002;  // the TVs' IP-control port, as the settings name it
    uint32_t listenMs = 2000;      // replies are taken this long
    uint32_t repeatMs = 500;       // the requests go out once more after this, as UDP may lose them
    bool probe = true;             // the fallback probe of the control port
    uint32_t probeAfterMs = 1000;  // it starts when no TV was found by then
    uint32_t connectMs = 250;      // each connect of the probe and of the port check
    uint32_t greetingMs = 150;     // a TV with a login greets at once; else the probe asks
    uint32_t answerMs = 500;       // the time a TV has to answer the probe's query
    int maxConnections = 64;       // probe and port checks at once
    FetchLimits fetchLimits = {};
    int maxFetches = 32;  // distinct descriptions per search
    int maxFetchesAtOnce = 8;
    // One TV wanted, by its UDN: no other is reported, the probe (which learns no UDN) is left out, and the
    // search ends as soon as that TV is found. Empty: every TV.
    std::string udn = {};
    uint32_t limitMs = 0;  // the search ends by then, whatever is still under way; 0: when all of it has ended
};

enum class FoundBy { Search, Probe };

struct FoundTv {
    std::string address;           // dotted IPv4
    std::optional<uint16_t> port;  // the control port, when it accepted
    std::string name;              // friendlyName, cleaned; empty when the probe found it
    std::string model;             // modelName (or the probe's answer), cleaned
    std::string manufacturer;
    std::string udn;  // empty when the probe found it
    FoundBy foundBy = FoundBy::Search;
};

// What the search saw, for tests and for telling the user why nothing was found.
struct SearchSummary {
    int interfacesSearched = 0;
    int repliesRead = 0;
    int repliesRefused = 0;       // unreadable replies, or a LOCATION that may not be fetched
    int descriptionsFetched = 0;  // read whole
    int descriptionsFailed = 0;
    int devicesNotTv = 0;  // well described, but no TV (or not the one wanted)
    int hostsProbed = 0;
    std::vector<FoundTv> found;
};

class SearchListener {
public:
    // May call TvSearch::Cancel.
    virtual void TvFound(const FoundTv& tv) = 0;
    // The last call of a search; the search may be destroyed from inside it.
    virtual void SearchEnded(const SearchSummary& summary) = 0;

protected:
    ~SearchListener() = default;
};

class TvSearch {
public:
    TvSearch(EventLoop& loop, DescriptionFetcher& fetcher, SearchListener& listener, SearchOptions options = {});
    ~TvSearch();  // cancels a search that runs
    TvSearch(const TvSearch&) = delete;
    TvSearch& operator=(const TvSearch&) = delete;

    // Sends the first requests. A search without an interface to search on ends at its first timer tick.
    void Start();
    // Stops at once: every socket closed, fetches cancelled, nothing more reported.
    void Cancel();
    [[nodiscard]] bool Running() const;

    // What the loop delivers: its TimerId::Search, and the sockets the search watches.
    void TimerFired();
    void SocketReady(tcp::SocketHandle socket);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelvarin::discovery
