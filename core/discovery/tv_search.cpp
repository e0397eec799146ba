/*
 * Runs one search as a state machine driven by timer ticks, ready sockets and fetched
 * descriptions. SSDP replies put URLs into waiting_, from where they become fetches; a description
 * that may be a TV's becomes a port check, and when nothing was found the hosts of the searched
 * subnets can be probed instead. A delivery changes these queues and then goes through Settle,
 * which starts what there is room for, reports the TVs found, and either ends the search or sets
 * the next wake. The queues have no lock, so all calls belong on the event loop's thread.
 */
#include "core/discovery/tv_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>
#include <utility>

#include "core/discovery/control_connection.h"
#include "core/discovery/location_policy.h"
#include "core/discovery/probe_answer.h"
#include "core/discovery/probe_plan.h"
#include "core/discovery/ssdp_message.h"
#include "core/discovery/ssdp_sockets.h"
#include "core/discovery/tv_identity.h"

namespace kelvarin::discovery {
namespace {

// A fetcher that overruns its own limit by this much is given up on.
constexpr double kFetchGraceSeconds = 0.5;

// A round sends each target from each socket: with two interfaces the first round is 2 x 2 = 4
// datagrams, the second 2 x 3 = 6.
const char* const kFirstRound[] = {kIpControlDeviceType, kRootDeviceTarget};
// Some SSDP stacks answer only to ssdp:all.
const char* const kSecondRound[] = {kIpControlDeviceType, kRootDeviceTarget, kAllTarget};

// Leaves the port unset: only Finish knows whether the control port accepted.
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
    Impl(EventLoop& loop, DescriptionFetcher& fetcher, SearchListener& listener, SearchOptions options)
        : loop_(loop), fetcher_(fetcher), listener_(listener), options_(std::move(options)) {}

    // The fetcher was given this object as the receiver, so fetches under way have to be cancelled
    // before it goes.
    ~Impl() { Cancel(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Start() {
        // Ended is final, so a search runs once; starting it again after its end or a Cancel does
        // nothing.
        if (state_ != State::Idle) return;
        state_ = State::Running;
        start_ = loop_.Clock();
        ssdp_.Open();
        summary_.interfacesSearched = ssdp_.SocketCount();
        // Nothing to listen on: nothing to wait for, and the probe may begin at once.
        listenEnd_ = ssdp_.Listening() ? start_ + options_.listenMs / 1000.0 : start_;
        // With limitMs 5000 the search ends at start_ + 5.0 whatever is still under way; with 0,
        // endBy_ stays empty and only Done or finding the wanted TV ends it.
        if (options_.limitMs != 0) endBy_ = start_ + options_.limitMs / 1000.0;
        probeAt_ = ssdp_.Listening() ? start_ + options_.probeAfterMs / 1000.0 : start_;
        ssdp_.SendRound(kFirstRound);
        // Nothing is reported and nothing ends from inside Start: the first tick comes at once.
        loop_.StartTimer(TimerId::Search, 0);
    }

    void Cancel() {
        if (state_ != State::Running) return;
        // Unlike End, this tells the listener nothing: no SearchEnded follows a Cancel.
        state_ = State::Ended;
        CloseEverything();
    }

    [[nodiscard]] bool Running() const { return state_ == State::Running; }

    void TimerFired() {
        if (state_ != State::Running) return;
        const double now = loop_.Clock();
        // Checked before anything else, so that no new work starts once the time is up. The return
        // matters: End may leave this object destroyed.
        if (endBy_ && now >= *endBy_) {
            End();
            return;
        }
        // SendRound counts a round even when there is no socket, so this condition holds for one
        // tick only and the second round goes out once.
        if (ssdp_.RoundsSent() == 1 && now >= start_ + options_.repeatMs / 1000.0) ssdp_.SendRound(kSecondRound);
        if (now >= listenEnd_) ssdp_.Close();
        for (std::size_t i = 0; i < fetches_.size();) {
            if (now >= fetches_[i].deadline) {
                // Cancelled before it is forgotten, so that no result comes for it later. After
                // the erase the next fetch stands at index i, which is why i does not move on.
                fetcher_.Cancel(fetches_[i].id);
                fetches_.erase(fetches_.begin() + static_cast<std::ptrdiff_t>(i));
                ++summary_.descriptionsFailed;
            } else {
                ++i;
            }
        }
        for (std::size_t i = 0; i < connections_.size();) {
            if (now >= connections_[i].deadline) {
                // A connection that stayed silent through its greeting time gets the query and
                // lives on until the answer deadline passed here; any other overdue one is
                // finished, and Finish erases index i.
                if (!Overdue(connections_[i], now + options_.answerMs / 1000.0)) {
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
        // SSDP sockets are asked first; a handle that belongs neither to them nor to a connection
        // is ignored.
        if (ssdp_.ReadReplies(handle, summary_, waiting_)) {
            Settle();
            return;
        }
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            if (connections_[i].handle != handle) continue;
            if (Advance(connections_[i], loop_, loop_.Clock() + options_.greetingMs / 1000.0)) Finish(i);
            Settle();
            return;
        }
    }

    void DescriptionFetched(FetchId id, const FetchResult& result) override {
        if (state_ != State::Running) return;
        const auto it = std::find_if(fetches_.begin(), fetches_.end(), [id](const Fetch& f) { return f.id == id; });
        // A result for a fetch no longer listed is dropped and counted nowhere.
        if (it == fetches_.end()) return;
        // Copied out because the erase on the next line invalidates the iterator.
        const Ipv4 address = it->url.host;
        fetches_.erase(it);
        if (result.failure != FetchFailure::None) {
            ++summary_.descriptionsFailed;
        } else {
            ++summary_.descriptionsFetched;
            const Judgement judgement = Judge(result.description);
            // Another TV than the one wanted counts as none: not even its port is tried.
            if (judgement == Judgement::NotTv || !Wanted(result.description)) {
                ++summary_.devicesNotTv;
            } else {
                CheckPort(address, result.description, judgement);
            }
        }
        Settle();
    }

private:
    enum class State { Idle, Running, Ended };
    struct Fetch {
        FetchId id = 0;
        HttpUrl url;
        double deadline = 0;
    };
    struct PortCheck {
        Ipv4 address;
        DeviceDescription description;
        Judgement judgement;
    };

    // The probe is for when the search found nothing: it waits for the descriptions under way, so that a
    // slow TV is found as itself.
    void DecideProbe(double now) {
        if (probeDecided_ || now < probeAt_) return;
        const bool checking = std::any_of(connections_.begin(), connections_.end(), [](const ControlConnection& c) {
            return c.purpose == ConnectionPurpose::PortCheck;
        });
        if (!waiting_.empty() || !fetches_.empty() || !portChecks_.empty() || checking) return;
        // Set even when no probe follows, since Done waits for this flag. A TV wanted by its UDN
        // rules the probe out, because a probed host gives no UDN to compare.
        probeDecided_ = true;
        if (options_.probe && options_.udn.empty() && reported_.empty())
            probeTargets_ = ProbeTargets(ssdp_.Interfaces());
    }

    [[nodiscard]] bool Wanted(const DeviceDescription& description) const {
        // The cleaned UDN is compared because that is the form in which FoundTv carries it to the
        // listener.
        return options_.udn.empty() || CleanText(description.udn) == options_.udn;
    }

    void End() {
        // The state changes first, so that a call coming back in during the closing or from the
        // listener finds the search over.
        state_ = State::Ended;
        CloseEverything();
        // A copy on the stack: the search may be gone before the listener returns.
        const SearchSummary summary = summary_;
        listener_.SearchEnded(summary);
    }

    void CheckPort(Ipv4 address, const DeviceDescription& description, Judgement judgement) {
        // An address has at most one port check queued or connecting. A second description for it
        // adds no check; it can only replace the description the check carries, even while the
        // connect is under way.
        if (reported_.count(address) != 0) return;
        for (PortCheck& check : portChecks_) {
            if (check.address != address) continue;
            // The TV's own description names it better than its media renderer's.
            if (judgement == Judgement::Tv && check.judgement != Judgement::Tv)
                check = {address, description, judgement};
            return;
        }
        for (ControlConnection& connection : connections_) {
            if (connection.purpose != ConnectionPurpose::PortCheck || connection.address != address) continue;
            if (judgement == Judgement::Tv && connection.judgement != Judgement::Tv) {
                connection.description = description;
                connection.judgement = judgement;
            }
            return;
        }
        // Addresses are not taken out of claimed_ again, so a host whose port check failed is not
        // probed either.
        claimed_.insert(address);
        portChecks_.push_back({address, description, judgement});
    }

    // A device judged by its maker alone may be the TV's media renderer, with a UDN of its own: its port is
    // checked once no other description of that address is to come, so that the TV's own description, when
    // it comes, names the TV by the UDN that finding it again looks for.
    [[nodiscard]] bool DescriptionPending(Ipv4 address) const {
        return std::any_of(waiting_.begin(), waiting_.end(),
                           [address](const HttpUrl& url) { return url.host == address; }) ||
               std::any_of(fetches_.begin(), fetches_.end(),
                           [address](const Fetch& f) { return f.url.host == address; });
    }

    void Finish(std::size_t index) {
        // Moved out first, as the erase shifts the later connections down. TVs are only queued
        // from here, never handed to the listener, so the loops in Pump and TimerFired that call
        // this are not re-entered halfway.
        ControlConnection connection = std::move(connections_[index]);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
        Close(connection, loop_);
        if (connection.purpose == ConnectionPurpose::PortCheck) {
            // The maker's name alone needs an open port to count as a TV. A device that describes
            // the IP control itself is reported even when the port refused, but then without a
            // port.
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
        // The first report of an address wins; a later one changes neither the summary nor what
        // the listener hears.
        if (!reported_.insert(address).second) return;
        claimed_.insert(address);
        summary_.found.push_back(tv);
        toReport_.push_back(std::move(tv));
    }

    void Pump() {
        const double now = loop_.Clock();
        const double connectSeconds = options_.connectMs / 1000.0;
        while (static_cast<int>(fetches_.size()) < options_.maxFetchesAtOnce && !waiting_.empty()) {
            // With a timeoutMs of 2000 the deadline is 2.0 + 0.5 = 2.5 seconds from now. The fetch
            // is listed before the request goes out, so its result can be matched by id.
            Fetch fetch{nextFetchId_++, waiting_.front(),
                        now + options_.fetchLimits.timeoutMs / 1000.0 + kFetchGraceSeconds};
            waiting_.pop_front();
            fetches_.push_back(fetch);
            fetcher_.Fetch(fetch.id, UrlText(fetch.url), options_.fetchLimits, *this);
        }
        for (auto it = portChecks_.begin();
             it != portChecks_.end() && static_cast<int>(connections_.size()) < options_.maxConnections;) {
            // A check held back does not block those behind it. It needs no timer of its own: the
            // description it waits for arrives or runs out of time, and both lead back here
            // through Settle.
            if (it->judgement != Judgement::Tv && DescriptionPending(it->address)) {
                ++it;
                continue;
            }
            PortCheck check = std::move(*it);
            it = portChecks_.erase(it);
            // The reference holds only until connections_ grows or shrinks, so it is not used
            // after Finish.
            ControlConnection& connection = connections_.emplace_back();
            connection.purpose = ConnectionPurpose::PortCheck;
            connection.description = std::move(check.description);
            connection.judgement = check.judgement;
            if (!StartConnect(connection, loop_, check.address, options_.controlPort, now + connectSeconds))
                Finish(connections_.size() - 1);
        }
        // Probes take the places the port checks left. With room for 30, the 254 hosts of a /24
        // start with 30, and each connection that ends lets the next address in.
        while (static_cast<int>(connections_.size()) < options_.maxConnections && nextTarget_ < probeTargets_.size()) {
            const Ipv4 address = probeTargets_[nextTarget_++];
            if (claimed_.count(address) != 0) continue;
            ++summary_.hostsProbed;
            ControlConnection& connection = connections_.emplace_back();
            connection.purpose = ConnectionPurpose::Probe;
            if (!StartConnect(connection, loop_, address, options_.controlPort, now + connectSeconds))
                Finish(connections_.size() - 1);
        }
    }

    [[nodiscard]] bool Done(double now) const {
        // Replies may still come until listenEnd_, so empty queues alone do not end the search.
        return now >= listenEnd_ && probeDecided_ && waiting_.empty() && fetches_.empty() && portChecks_.empty() &&
               connections_.empty() && nextTarget_ >= probeTargets_.size();
    }

    // After each delivery: more work started, the TVs found reported, then the end or the next wake.
    void Settle() {
        // The probe is decided before Pump so that its first connects start in the same pass.
        // Callers do nothing after Settle, because End may be reached in it.
        DecideProbe(loop_.Clock());
        Pump();
        while (!toReport_.empty() && state_ == State::Running) {
            // Taken out of the queue before the call: a listener that calls Cancel from TvFound
            // clears toReport_, and the state test then stops the loop.
            const FoundTv tv = std::move(toReport_.front());
            toReport_.pop_front();
            listener_.TvFound(tv);
        }
        if (state_ != State::Running) return;
        const double now = loop_.Clock();
        // The one TV wanted is found: nothing else is of use.
        if (Done(now) || (!options_.udn.empty() && !summary_.found.empty())) {
            End();
            return;
        }
        std::optional<double> next;
        const auto consider = [&next](double at) { next = next ? std::min(*next, at) : at; };
        if (endBy_) consider(*endBy_);
        // A time already past gives a wake of 0 ms, and that tick does the work: TimerFired closes
        // the sockets or sends the second round, after which the time is no longer considered.
        if (ssdp_.Listening()) consider(listenEnd_);
        if (ssdp_.RoundsSent() == 1) consider(start_ + options_.repeatMs / 1000.0);
        // Once past, probeAt_ is left out: while fetches or port checks still hold up the
        // decision, it would cause one 0 ms tick after another.
        if (!probeDecided_ && loop_.Clock() < probeAt_) consider(probeAt_);
        for (const Fetch& fetch : fetches_) consider(fetch.deadline);
        for (const ControlConnection& connection : connections_) consider(connection.deadline);
        // Everything waiting has a deadline of its own; this only keeps a slip from stopping the search.
        const double ms = std::ceil(std::max(0.0, next.value_or(now + 0.05) - now) * 1000.0);
        // The wait was rounded up: 0.2504 s becomes 251 ms, where 250 would wake just before the
        // deadline and find nothing due.
        loop_.StartTimer(TimerId::Search, static_cast<uint32_t>(ms));
    }

    void CloseEverything() {
        // Clears the work but leaves summary_ alone, since End copies it afterwards.
        loop_.StopTimer(TimerId::Search);
        ssdp_.Close();
        for (const Fetch& fetch : fetches_) fetcher_.Cancel(fetch.id);
        fetches_.clear();
        waiting_.clear();
        for (ControlConnection& connection : connections_) Close(connection, loop_);
        connections_.clear();
        portChecks_.clear();
        toReport_.clear();
        probeTargets_.clear();
        nextTarget_ = 0;
    }

    EventLoop& loop_;
    DescriptionFetcher& fetcher_;
    SearchListener& listener_;
    const SearchOptions options_;
    // Keeps a reference to options_, which therefore has to be declared above it and outlive it.
    SsdpSockets ssdp_{loop_, options_};

    State state_ = State::Idle;
    double start_ = 0;
    double listenEnd_ = 0;
    std::optional<double> endBy_;
    double probeAt_ = 0;
    bool probeDecided_ = false;
    std::deque<HttpUrl> waiting_;
    std::vector<Fetch> fetches_;
    FetchId nextFetchId_ = 1;
    std::deque<PortCheck> portChecks_;
    std::vector<ControlConnection> connections_;
    std::vector<Ipv4> probeTargets_;
    // Index of the next address to probe; those before it in probeTargets_ were started or
    // skipped.
    std::size_t nextTarget_ = 0;
    std::unordered_set<Ipv4> claimed_;  // reported, or a port check pending: not probed
    std::unordered_set<Ipv4> reported_;
    std::deque<FoundTv> toReport_;
    SearchSummary summary_;
};

TvSearch::TvSearch(EventLoop& loop, DescriptionFetcher& fetcher, SearchListener& listener, SearchOptions options)
    : impl_(std::make_unique<Impl>(loop, fetcher, listener, std::move(options))) {}
TvSearch::~TvSearch() = default;

void TvSearch::Start() { impl_->Start(); }
void TvSearch::Cancel() { impl_->Cancel(); }
bool TvSearch::Running() const { return impl_->Running(); }
// Ticks and socket events that arrive before Start or after the end are ignored, so the loop's
// owner may pass on late ones.
void TvSearch::TimerFired() { impl_->TimerFired(); }
void TvSearch::SocketReady(tcp::SocketHandle socket) { impl_->SocketReady(socket); }

}  // namespace kelvarin::discovery
