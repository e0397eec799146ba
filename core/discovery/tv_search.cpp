#include "core/discovery/tv_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>
#include <utility>

#include "core/discovery/location_policy.h"
#include "core/discovery/net.h"
#include "core/discovery/probe_answer.h"
#include "core/discovery/probe_plan.h"
#include "core/discovery/ssdp_message.h"
#include "core/discovery/tv_identity.h"

namespace kelvarin::discovery {
namespace {

// Devices answer within MX seconds, at a random moment; 1 keeps the search short.
constexpr int kMaxWaitSeconds = 1;
// Replies read at one wake; the rest wait for the next, so that a flood cannot hold the loop.
constexpr int kDatagramsPerWake = 64;
// A fetcher that overruns its own limit by this much is given up on.
constexpr double kFetchGraceSeconds = 0.5;

const char* const kFirstRound[] = {kIpControlDeviceType, kRootDeviceTarget};
// Some SSDP stacks answer only to ssdp:all.
const char* const kSecondRound[] = {kIpControlDeviceType, kRootDeviceTarget, kAllTarget};

bool Mentions(const SearchReply& reply, std::string_view what) {
    return reply.searchTarget.find(what) != std::string::npos || reply.uniqueName.find(what) != std::string::npos;
}

FoundTv Described(Ipv4 address, const DeviceDescription& description) {
    FoundTv tv;
    tv.address = DottedQuad(address);
    tv.name = CleanText(description.friendlyName);
    tv.model = CleanText(description.modelName);
    tv.manufacturer = CleanText(description.manufacturer);
    tv.udn = CleanText(description.udn);
    tv.foundBy = FoundBy::Search;
    return tv;
}

}  // namespace

class TvSearch::Impl final : public DescriptionReceiver {
public:
    Impl(SearchLoop& loop, DescriptionFetcher& fetcher, SearchListener& listener, SearchOptions options)
        : loop_(loop), fetcher_(fetcher), listener_(listener), options_(std::move(options)) {}

    ~Impl() { Cancel(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Start() {
        if (state_ != State::Idle) return;
        state_ = State::Running;
        start_ = loop_.Now();
        const std::optional<Ipv4> group = ParseDottedQuad(options_.group);
        group_ = group.value_or(0);
        for (const net::LocalInterface& interface : net::UpInterfaces()) {
            if (!Chosen(interface) || Known(interface)) continue;
            interfaces_.push_back(interface);
            if (!interface.multicast || !group) continue;
            net::SocketHandle handle = net::OpenSearchSocket(interface.address, options_.multicastHops);
            if (handle < 0) continue;
            sockets_.push_back({handle, interface});
            loop_.Watch(handle, Readiness::Readable);
        }
        summary_.interfacesSearched = static_cast<int>(sockets_.size());
        // Nothing to listen on: nothing to wait for, and the probe may begin at once.
        listenEnd_ = sockets_.empty() ? start_ : start_ + options_.listenMs / 1000.0;
        probeAt_ = sockets_.empty() ? start_ : start_ + options_.probeAfterMs / 1000.0;
        SendRound(kFirstRound);
        // Nothing is reported and nothing ends from inside Start: the first tick comes at once.
        loop_.WakeAfter(0);
    }

    void Cancel() {
        if (state_ != State::Running) return;
        state_ = State::Ended;
        CloseEverything();
    }

    [[nodiscard]] bool Running() const { return state_ == State::Running; }

    void TimerFired() {
        if (state_ != State::Running) return;
        const double now = loop_.Now();
        if (rounds_ == 1 && now >= start_ + options_.repeatMs / 1000.0) SendRound(kSecondRound);
        if (now >= listenEnd_) CloseSearchSockets();
        for (std::size_t i = 0; i < fetches_.size();) {
            if (now >= fetches_[i].deadline) {
                fetcher_.Cancel(fetches_[i].id);
                fetches_.erase(fetches_.begin() + static_cast<std::ptrdiff_t>(i));
                ++summary_.descriptionsFailed;
            } else {
                ++i;
            }
        }
        for (std::size_t i = 0; i < connections_.size();) {
            if (now >= connections_[i].deadline) {
                if (!Overdue(connections_[i], now)) {
                    ++i;
                    continue;
                }
                Finish(i);
            } else {
                ++i;
            }
        }
        Settle();
    }

    void SocketReady(tcp::SocketHandle handle) {
        if (state_ != State::Running) return;
        for (const SearchSocket& socket : sockets_) {
            if (socket.handle == handle) {
                ReadReplies(socket);
                Settle();
                return;
            }
        }
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            if (connections_[i].handle != handle) continue;
            if (Advanced(connections_[i])) Finish(i);
            Settle();
            return;
        }
    }

    void DescriptionFetched(FetchId id, const FetchResult& result) override {
        if (state_ != State::Running) return;
        const auto it = std::find_if(fetches_.begin(), fetches_.end(), [id](const Fetch& f) { return f.id == id; });
        if (it == fetches_.end()) return;
        const Ipv4 address = it->url.host;
        fetches_.erase(it);
        if (result.failure != FetchFailure::None) {
            ++summary_.descriptionsFailed;
        } else {
            ++summary_.descriptionsFetched;
            const Judgement judgement = Judge(result.description);
            if (judgement == Judgement::NotTv) {
                ++summary_.devicesNotTv;
            } else {
                CheckPort(address, result.description, judgement);
            }
        }
        Settle();
    }

private:
    enum class State { Idle, Running, Ended };
    struct SearchSocket {
        net::SocketHandle handle;
        net::LocalInterface interface;
    };
    struct Fetch {
        FetchId id = 0;
        HttpUrl url;
        double deadline = 0;
    };
    // A TCP connection to a host's control port: the check of a described device, or the probe.
    enum class Purpose { PortCheck, Probe };
    enum class Stage { Connecting, Greeting, Answer };
    struct Connection {
        net::SocketHandle handle = -1;
        Ipv4 address = 0;
        Purpose purpose = Purpose::Probe;
        Stage stage = Stage::Connecting;
        double deadline = 0;
        std::string received;
        bool queried = false;
        DeviceDescription description;
        Judgement judgement = Judgement::NotTv;
        bool portOpen = false;
        ProbeReading reading;
    };
    struct PortCheck {
        Ipv4 address;
        DeviceDescription description;
        Judgement judgement;
    };

    [[nodiscard]] bool Chosen(const net::LocalInterface& interface) const {
        if (!options_.interfaces.empty()) {
            return std::find(options_.interfaces.begin(), options_.interfaces.end(), interface.name) !=
                   options_.interfaces.end();
        }
        return !interface.loopback || options_.includeLoopback;
    }

    // Another address of an interface already chosen, in the same subnet: searching from it too would only
    // ask the same devices twice.
    [[nodiscard]] bool Known(const net::LocalInterface& interface) const {
        return std::any_of(interfaces_.begin(), interfaces_.end(), [&interface](const net::LocalInterface& known) {
            return known.name == interface.name &&
                   SubnetOf(known.address, known.prefixLength).Contains(interface.address) &&
                   known.prefixLength == interface.prefixLength;
        });
    }

    // The probe is for when the search found nothing: it waits for the descriptions under way, so that a
    // slow TV is found as itself.
    void DecideProbe(double now) {
        if (probeDecided_ || now < probeAt_) return;
        const bool checking = std::any_of(connections_.begin(), connections_.end(),
                                          [](const Connection& c) { return c.purpose == Purpose::PortCheck; });
        if (!waiting_.empty() || !fetches_.empty() || !portChecks_.empty() || checking) return;
        probeDecided_ = true;
        if (options_.probe && reported_.empty()) probeTargets_ = ProbeTargets(interfaces_);
    }

    template <std::size_t N>
    void SendRound(const char* const (&targets)[N]) {
        ++rounds_;
        const std::string host = options_.group + ":" + std::to_string(options_.ssdpPort);
        for (const SearchSocket& socket : sockets_) {
            for (const char* target : targets) {
                net::SendDatagram(socket.handle, SearchRequest(target, host, kMaxWaitSeconds), group_,
                                  options_.ssdpPort);
            }
        }
    }

    void ReadReplies(const SearchSocket& socket) {
        net::Datagram datagram;
        for (int n = 0; n < kDatagramsPerWake; ++n) {
            const net::Received received = net::ReceiveDatagram(socket.handle, datagram);
            if (received == net::Received::Nothing || received == net::Received::Failed) return;
            ++summary_.repliesRead;
            const std::optional<SearchReply> reply =
                received == net::Received::Datagram ? ReadSearchReply(datagram.bytes) : std::nullopt;
            if (!reply || CheckLocation(reply->location, datagram.source, socket.interface, options_.controlPort) !=
                              LocationVerdict::Allowed) {
                ++summary_.repliesRefused;
                continue;
            }
            const std::optional<HttpUrl> url = ParseHttpUrl(reply->location);
            const std::string key = UrlText(*url);
            if (locations_.count(key) != 0) continue;
            // A flood of replies, each with another LOCATION, holds no more than this in memory.
            if (static_cast<int>(locations_.size()) >= options_.maxFetches) {
                ++summary_.repliesRefused;
                continue;
            }
            locations_.insert(key);
            // The TV's own device first, where fetches have to wait for a turn.
            if (Mentions(*reply, "AquosIPC")) {
                waiting_.push_front(*url);
            } else {
                waiting_.push_back(*url);
            }
        }
    }

    void CheckPort(Ipv4 address, const DeviceDescription& description, Judgement judgement) {
        if (reported_.count(address) != 0) return;
        for (PortCheck& check : portChecks_) {
            if (check.address != address) continue;
            // The TV's own description names it better than its media renderer's.
            if (judgement == Judgement::Tv && check.judgement != Judgement::Tv)
                check = {address, description, judgement};
            return;
        }
        for (Connection& connection : connections_) {
            if (connection.purpose != Purpose::PortCheck || connection.address != address) continue;
            if (judgement == Judgement::Tv && connection.judgement != Judgement::Tv) {
                connection.description = description;
                connection.judgement = judgement;
            }
            return;
        }
        claimed_.insert(address);
        portChecks_.push_back({address, description, judgement});
    }

    // True when the connection has come to its end.
    bool Advanced(Connection& connection) {
        if (connection.stage == Stage::Connecting) {
            const bool open = net::Connected(connection.handle);
            if (connection.purpose == Purpose::PortCheck || !open) {
                connection.portOpen = open;
                return true;
            }
            connection.stage = Stage::Greeting;
            connection.deadline = loop_.Now() + options_.greetingMs / 1000.0;
            loop_.Watch(connection.handle, Readiness::Readable);
            return false;
        }
        const int32_t n = tcp::ReceiveInto(connection.handle, connection.received);
        if (n < 0) return false;
        connection.reading = ReadProbeAnswer(connection.received, connection.queried);
        return n == 0 || connection.reading.answer != ProbeAnswer::Incomplete;
    }

    // A connection whose deadline passed: true when it ends; a silent greeting is followed by the query.
    bool Overdue(Connection& connection, double now) {
        if (connection.stage == Stage::Greeting) {
            connection.stage = Stage::Answer;
            connection.deadline = now + options_.answerMs / 1000.0;
            if (connection.received.empty()) {
                tcp::Send(connection.handle, kProbeQuery);
                connection.queried = true;
            }
            return false;
        }
        return true;
    }

    void Finish(std::size_t index) {
        Connection connection = std::move(connections_[index]);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
        if (connection.handle >= 0) loop_.Unwatch(connection.handle);
        net::Close(connection.handle);
        if (connection.purpose == Purpose::PortCheck) {
            if (!connection.portOpen && connection.judgement != Judgement::Tv) {
                ++summary_.devicesNotTv;
                return;
            }
            FoundTv tv = Described(connection.address, connection.description);
            if (connection.portOpen) tv.port = options_.controlPort;
            Report(connection.address, std::move(tv));
            return;
        }
        if (connection.reading.answer != ProbeAnswer::Tv) return;
        FoundTv tv;
        tv.address = DottedQuad(connection.address);
        tv.port = options_.controlPort;
        tv.model = CleanText(connection.reading.model);
        tv.foundBy = FoundBy::Probe;
        Report(connection.address, std::move(tv));
    }

    void Report(Ipv4 address, FoundTv tv) {
        if (!reported_.insert(address).second) return;
        claimed_.insert(address);
        summary_.found.push_back(tv);
        toReport_.push_back(std::move(tv));
    }

    void Pump() {
        const double now = loop_.Now();
        while (static_cast<int>(fetches_.size()) < options_.maxFetchesAtOnce && !waiting_.empty()) {
            Fetch fetch{nextFetchId_++, waiting_.front(),
                        now + options_.fetchLimits.timeoutMs / 1000.0 + kFetchGraceSeconds};
            waiting_.pop_front();
            fetches_.push_back(fetch);
            fetcher_.Fetch(fetch.id, UrlText(fetch.url), options_.fetchLimits, *this);
        }
        while (static_cast<int>(connections_.size()) < options_.maxConnections && !portChecks_.empty()) {
            PortCheck check = std::move(portChecks_.front());
            portChecks_.pop_front();
            Connection connection;
            connection.purpose = Purpose::PortCheck;
            connection.description = std::move(check.description);
            connection.judgement = check.judgement;
            if (!Open(connection, check.address, now)) Finish(connections_.size() - 1);
        }
        while (static_cast<int>(connections_.size()) < options_.maxConnections && nextTarget_ < probeTargets_.size()) {
            const Ipv4 address = probeTargets_[nextTarget_++];
            if (claimed_.count(address) != 0) continue;
            ++summary_.hostsProbed;
            Connection connection;
            connection.purpose = Purpose::Probe;
            if (!Open(connection, address, now)) Finish(connections_.size() - 1);
        }
    }

    // Adds the connection; false when its connect failed at once (it is then last in the list, to finish).
    bool Open(Connection& connection, Ipv4 address, double now) {
        connection.address = address;
        connection.handle = net::StartConnect(address, options_.controlPort);
        connection.deadline = now + options_.connectMs / 1000.0;
        const bool started = connection.handle >= 0;
        connections_.push_back(std::move(connection));
        if (started) loop_.Watch(connections_.back().handle, Readiness::Writable);
        return started;
    }

    [[nodiscard]] bool Done(double now) const {
        return now >= listenEnd_ && probeDecided_ && waiting_.empty() && fetches_.empty() && portChecks_.empty() &&
               connections_.empty() && nextTarget_ >= probeTargets_.size();
    }

    // After each delivery: more work started, the TVs found reported, then the end or the next wake.
    void Settle() {
        DecideProbe(loop_.Now());
        Pump();
        while (!toReport_.empty() && state_ == State::Running) {
            const FoundTv tv = std::move(toReport_.front());
            toReport_.pop_front();
            listener_.TvFound(tv);
        }
        if (state_ != State::Running) return;
        const double now = loop_.Now();
        if (Done(now)) {
            state_ = State::Ended;
            CloseEverything();
            // A copy on the stack: the search may be gone before the listener returns.
            const SearchSummary summary = summary_;
            listener_.SearchEnded(summary);
            return;
        }
        std::optional<double> next;
        const auto consider = [&next](double at) { next = next ? std::min(*next, at) : at; };
        if (!sockets_.empty()) consider(listenEnd_);
        if (rounds_ == 1) consider(start_ + options_.repeatMs / 1000.0);
        if (!probeDecided_ && loop_.Now() < probeAt_) consider(probeAt_);
        for (const Fetch& fetch : fetches_) consider(fetch.deadline);
        for (const Connection& connection : connections_) consider(connection.deadline);
        // Everything waiting has a deadline of its own; this only keeps a slip from stopping the search.
        const double ms = std::ceil(std::max(0.0, next.value_or(now + 0.05) - now) * 1000.0);
        loop_.WakeAfter(static_cast<uint32_t>(ms));
    }

    void CloseSearchSockets() {
        for (SearchSocket& socket : sockets_) {
            loop_.Unwatch(socket.handle);
            net::Close(socket.handle);
        }
        sockets_.clear();
    }

    void CloseEverything() {
        loop_.StopWaking();
        CloseSearchSockets();
        for (const Fetch& fetch : fetches_) fetcher_.Cancel(fetch.id);
        fetches_.clear();
        waiting_.clear();
        for (Connection& connection : connections_) {
            if (connection.handle >= 0) loop_.Unwatch(connection.handle);
            net::Close(connection.handle);
        }
        connections_.clear();
        portChecks_.clear();
        toReport_.clear();
        probeTargets_.clear();
        nextTarget_ = 0;
    }

    SearchLoop& loop_;
    DescriptionFetcher& fetcher_;
    SearchListener& listener_;
    const SearchOptions options_;

    State state_ = State::Idle;
    double start_ = 0;
    double listenEnd_ = 0;
    double probeAt_ = 0;
    Ipv4 group_ = 0;
    int rounds_ = 0;
    bool probeDecided_ = false;
    std::vector<net::LocalInterface> interfaces_;
    std::vector<SearchSocket> sockets_;
    std::unordered_set<std::string> locations_;
    std::deque<HttpUrl> waiting_;
    std::vector<Fetch> fetches_;
    FetchId nextFetchId_ = 1;
    std::deque<PortCheck> portChecks_;
    std::vector<Connection> connections_;
    std::vector<Ipv4> probeTargets_;
    std::size_t nextTarget_ = 0;
    std::unordered_set<Ipv4> claimed_;  // reported, or a port check pending: not probed
    std::unordered_set<Ipv4> reported_;
    std::deque<FoundTv> toReport_;
    SearchSummary summary_;
};

TvSearch::TvSearch(SearchLoop& loop, DescriptionFetcher& fetcher, SearchListener& listener, SearchOptions options)
    : impl_(std::make_unique<Impl>(loop, fetcher, listener, std::move(options))) {}
TvSearch::~TvSearch() = default;

void TvSearch::Start() { impl_->Start(); }
void TvSearch::Cancel() { impl_->Cancel(); }
bool TvSearch::Running() const { return impl_->Running(); }
void TvSearch::TimerFired() { impl_->TimerFired(); }
void TvSearch::SocketReady(tcp::SocketHandle socket) { impl_->SocketReady(socket); }

}  // namespace kelvarin::discovery
