#include "tools/tvsim/simulated_tv.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/tvsim/connection.h"
#include "tools/tvsim/server_state.h"
#include "tools/tvsim/service_thread.h"
#include "tools/tvsim/socket_util.h"
#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {
namespace {

// Replies are a few bytes; a client that never reads them must not tie up megabytes.
constexpr int kSendBufferBytes = 16 * 1024;
// After running out of descriptors, the pending connection stays in the queue; try again after this.
constexpr std::chrono::milliseconds kAcceptRetry{50};

// Enough for a magic packet with a header or a password; the rest of a longer datagram is cut off.
constexpr std::size_t kDatagramBytes = 2048;
// Datagrams taken at a time, so that a flood of them holds up no connection.
constexpr int kDatagramsPerTurn = 64;
// The descriptors polled before the connections'.
enum PollSlot : std::size_t { kStopSlot, kChangedSlot, kListenerSlot, kWakeOnLanSlot, kFirstConnectionSlot };

int PollTimeout(std::optional<Clock::time_point> deadline, Clock::time_point now) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left, 0, 60000));
}

}  // namespace

class SimulatedTv::Impl {
public:
    explicit Impl(Options options)
        : listener_(BindTcp(options.bindAddress, options.port)),
          port_(LocalPort(listener_.Get())),
          idleTimeout_(options.idleTimeoutMs),
          wakeOnLan_(options.wakeOnLan ? BindUdp(options.bindAddress, options.wakeOnLan->port) : UniqueFd()),
          wakeOnLanPort_(options.wakeOnLan ? LocalPort(wakeOnLan_.Get()) : uint16_t{0}),
          mac_(options.wakeOnLan ? options.wakeOnLan->mac : kDefaultMac),
          state_(options, [this](const TvState& state) { Apply(state); }) {
        // Accepted until none is left, without blocking the loop.
        fcntl(listener_.Get(), F_SETFL, fcntl(listener_.Get(), F_GETFL) | O_NONBLOCK);
        stateAccepts_ = AcceptsConnections(state_.State());
        if (stateAccepts_) {
            if (listen(listener_.Get(), SOMAXCONN) != 0) ThrowErrno("listen");
            listening_ = true;
        }
        service_.Start([this] { Run(); });
    }

    ~Impl() { service_.Stop(); }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    uint16_t Port() const { return port_; }
    uint16_t WakeOnLanPort() const { return wakeOnLanPort_; }
    ServerState& State() { return state_; }

    void LeaveNetwork(std::chrono::milliseconds duration) {
        {
            const std::lock_guard lock(listenerMutex_);
            offNetworkUntil_ = Clock::now() + duration;
            leftFor_ = duration;
            ListenLocked(false);
        }
        changed_.Raise();
    }

private:
    // Called with the state's lock held, so that the port takes or refuses connections before anyone sees
    // the state that says so.
    void Apply(const TvState& state) {
        {
            const std::lock_guard lock(listenerMutex_);
            stateAccepts_ = AcceptsConnections(state);
            ListenLocked(stateAccepts_ && !offNetworkUntil_);
        }
        // The loop looks again: at the listener, and at the end of a start.
        changed_.Raise();
    }

    void ListenLocked(bool accept) {
        if (accept == listening_) return;
        // Shutting a listener down resets the connections not yet accepted; the port stays bound.
        if ((accept ? listen(listener_.Get(), SOMAXCONN) : shutdown(listener_.Get(), SHUT_RD)) == 0) {
            listening_ = accept;
        } else {
            listenError_ = errno;
        }
    }

    bool OffNetwork() {
        const std::lock_guard lock(listenerMutex_);
        return offNetworkUntil_.has_value();
    }

    std::optional<Clock::time_point> OffNetworkUntil() {
        const std::lock_guard lock(listenerMutex_);
        return offNetworkUntil_;
    }

    // Resets the connections that were open when the TV left the network, and takes connections again once
    // it is back. Called by the TV's thread.
    void FollowNetwork(Clock::time_point now) {
        std::optional<std::chrono::milliseconds> left;
        bool back = false;
        {
            const std::lock_guard lock(listenerMutex_);
            std::swap(left, leftFor_);
            if (offNetworkUntil_ && now >= *offNetworkUntil_) {
                offNetworkUntil_.reset();
                ListenLocked(stateAccepts_);
                back = true;
            }
        }
        if (left) {
            for (Connection& connection : connections_) {
                connection.Reset();
                state_.ConnectionClosed();
            }
            connections_.clear();
            state_.Report("off the network for " + std::to_string(left->count()) + " ms");
        }
        if (back) state_.Report("back on the network");
    }

    bool Listening() {
        const std::lock_guard lock(listenerMutex_);
        return listening_;
    }

    // Reported outside the state's lock.
    void ReportListenError() {
        int error = 0;
        {
            const std::lock_guard lock(listenerMutex_);
            std::swap(error, listenError_);
        }
        if (error != 0) state_.Report("cannot take connections: " + std::generic_category().message(error));
    }

    // One thread serves the listener, the Wake-on-LAN port and every connection. Connections are served
    // oldest first and new ones are accepted last, so that a command that arrived before another connection
    // was made is taken first.
    void Run() {
        std::vector<pollfd> fds;
        for (;;) {
            Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> deadline = state_.NextDue();
            const bool paused = now < acceptPausedUntil_;
            if (paused && (!deadline || acceptPausedUntil_ < *deadline)) deadline = acceptPausedUntil_;
            const auto back = OffNetworkUntil();
            if (back && (!deadline || *back < *deadline)) deadline = back;
            fds.assign({{service_.StopFd(), POLLIN, 0},
                        {changed_.Fd(), POLLIN, 0},
                        {Listening() && !paused ? listener_.Get() : -1, POLLIN, 0},
                        {wakeOnLan_.Get(), POLLIN, 0}});
            for (const Connection& connection : connections_) {
                const short events = connection.Events();
                // A connection that waits for a timer is left out, or a hang-up would wake the loop at once.
                fds.push_back({events != 0 ? connection.Fd() : -1, events, 0});
                const auto due = connection.Deadline();
                if (due && (!deadline || *due < *deadline)) deadline = due;
            }
            const int rc = poll(fds.data(), fds.size(), PollTimeout(deadline, now));
            if (rc < 0 && errno != EINTR) break;
            if (fds[kStopSlot].revents != 0) break;
            if (rc > 0 && fds[kChangedSlot].revents != 0) changed_.Clear();
            now = Clock::now();
            state_.FinishDue(now);
            FollowNetwork(now);
            if (rc > 0 && fds[kWakeOnLanSlot].revents != 0) ReadDatagrams();
            std::size_t index = kFirstConnectionSlot;
            for (auto it = connections_.begin(); it != connections_.end(); ++index) {
                const short revents = rc > 0 ? fds[index].revents : short{0};
                if (it->Service(revents, now, state_)) {
                    ++it;
                } else {
                    it = connections_.erase(it);
                    state_.ConnectionClosed();
                }
            }
            if (rc > 0 && fds[kListenerSlot].revents != 0) AcceptPending(now);
            ReportListenError();
        }
        for (std::size_t i = 0; i < connections_.size(); ++i) state_.ConnectionClosed();
        connections_.clear();
    }

    void ReadDatagrams() {
        std::array<char, kDatagramBytes> buffer{};
        for (int i = 0; i < kDatagramsPerTurn; ++i) {
            const ssize_t got = recv(wakeOnLan_.Get(), buffer.data(), buffer.size(), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return;  // EAGAIN: none left
            if (OffNetwork()) {
                state_.Report("datagram lost: off the network");
            } else if (HoldsMagicPacket(std::string_view(buffer.data(), static_cast<std::size_t>(got)), mac_)) {
                state_.MagicPacket();
            } else {
                state_.Report("datagram ignored: no magic packet for " + FormatMac(mac_));
            }
        }
    }

    void AcceptPending(Clock::time_point now) {
        for (;;) {
            UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (client.Get() < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    acceptPausedUntil_ = now + kAcceptRetry;
                }
                // EAGAIN: none left; EINVAL: no longer listening; others (a client gone before the accept)
                // need nothing
                return;
            }
            // Each reply goes out in the segments it was written in.
            const int on = 1;
            setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            setsockopt(client.Get(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
            const std::size_t number = state_.ConnectionOpened();
            connections_.emplace_back(std::move(client), idleTimeout_, now, number, state_.Login());
        }
    }

    EventSignal changed_;  // the state changed
    UniqueFd listener_;
    uint16_t port_;
    std::chrono::milliseconds idleTimeout_;
    std::mutex listenerMutex_;
    bool listening_ = false;  // guarded by listenerMutex_, as are the four below
    int listenError_ = 0;
    bool stateAccepts_ = false;  // the TV's state takes connections, when it is on the network
    std::optional<Clock::time_point> offNetworkUntil_;
    // Set when the TV left the network, until the TV's thread has reset the connections open then.
    std::optional<std::chrono::milliseconds> leftFor_;
    UniqueFd wakeOnLan_;  // none without Options::wakeOnLan
    uint16_t wakeOnLanPort_;
    MacAddress mac_;
    ServerState state_;
    std::list<Connection> connections_;  // oldest first; touched by the TV's thread only
    Clock::time_point acceptPausedUntil_;
    ServiceThread service_;
};

SimulatedTv::SimulatedTv(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
SimulatedTv::~SimulatedTv() = default;

uint16_t SimulatedTv::Port() const { return impl_->Port(); }

std::vector<std::string> SimulatedTv::Received() const {
    std::vector<std::string> frames = impl_->State().RawFrames();
    for (std::string& frame : frames) frame.pop_back();
    return frames;
}

std::vector<std::string> SimulatedTv::RawFrames() const { return impl_->State().RawFrames(); }
void SimulatedTv::ClearReceived() { impl_->State().ClearReceived(); }
bool SimulatedTv::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForCommands(count, timeout);
}

TvState SimulatedTv::State() const { return impl_->State().State(); }
void SimulatedTv::SetState(const TvState& state) {
    impl_->State().Update([&](TvState& s) { s = state; });
}
void SimulatedTv::SetVolume(int volume) {
    impl_->State().Update([&](TvState& s) { s.volume = volume; });
}
void SimulatedTv::SetPower(bool on) {
    impl_->State().Update([&](TvState& s) {
        s.power = on;
        s.startingUp = false;
        s.warmingUp = false;
    });
}
bool SimulatedTv::WaitForPower(bool on, std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForPower(on, timeout);
}
bool SimulatedTv::WaitForWarmUp(std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForWarmUp(timeout);
}

void SimulatedTv::LeaveNetwork(std::chrono::milliseconds duration) { impl_->LeaveNetwork(duration); }

uint16_t SimulatedTv::WakeOnLanPort() const { return impl_->WakeOnLanPort(); }
int SimulatedTv::MagicPacketsReceived() const { return impl_->State().MagicPacketsReceived(); }
bool SimulatedTv::WaitForMagicPackets(int count, std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForMagicPackets(count, timeout);
}

void SimulatedTv::SetReply(const std::string& command8, const std::string& reply) {
    impl_->State().SetReply(command8, reply);
}
void SimulatedTv::ClearReplies() { impl_->State().ClearReplies(); }
void SimulatedTv::AnswerErrTo(const std::string& command8) { SetReply(command8, "ERR\r"); }

void SimulatedTv::AnswerAfter(std::chrono::milliseconds delay) {
    impl_->State().Misbehave([&](Misbehaviour& m) { m.delay = delay; });
}
void SimulatedTv::AnswerInTwoReads(bool on, std::chrono::milliseconds gap) {
    impl_->State().Misbehave([&](Misbehaviour& m) {
        m.twoWrites = on;
        m.gap = gap;
    });
}
void SimulatedTv::AnswerOneByte(bool on) {
    impl_->State().Misbehave([&](Misbehaviour& m) { m.oneByte = on; });
}
void SimulatedTv::CloseAfterAnswer(bool on) {
    impl_->State().Misbehave([&](Misbehaviour& m) { m.closeAfter = on; });
}
void SimulatedTv::ResetMidReply(bool on) {
    impl_->State().Misbehave([&](Misbehaviour& m) { m.resetMidReply = on; });
}
void SimulatedTv::NeverAnswer(bool on) {
    impl_->State().Misbehave([&](Misbehaviour& m) { m.neverAnswer = on; });
}

void SimulatedTv::RequireLogin(std::optional<LoginSetting> login) { impl_->State().RequireLogin(std::move(login)); }
std::vector<std::string> SimulatedTv::Wire() const { return impl_->State().Wire(); }

int SimulatedTv::OpenConnections() const { return impl_->State().OpenConnections(); }
int SimulatedTv::ConnectionsAccepted() const { return impl_->State().ConnectionsAccepted(); }
bool SimulatedTv::WaitForOpenConnections(int count, std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForOpenConnections(count, timeout);
}

}  // namespace kelvarin::tvsim
