#include "tools/tvsim/simulated_tv.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "tools/tvsim/connection.h"
#include "tools/tvsim/server_state.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

// Replies are a few bytes; a client that never reads them must not tie up megabytes.
constexpr int kSendBufferBytes = 16 * 1024;
// After running out of descriptors, the pending connection stays in the queue; try again after this.
constexpr std::chrono::milliseconds kAcceptRetry{50};

TvState InitialState(const Options& options) {
    TvState state;
    state.volume = options.volume;
    state.maxVolume = options.maxVolume;
    return state;
}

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
          state_(InitialState(options), std::move(options.onExchange), std::move(options.login),
                 std::move(options.onLogin)) {
        if (listen(listener_.Get(), SOMAXCONN) != 0) ThrowErrno("listen");
        // Accepted until none is left, without blocking the loop.
        fcntl(listener_.Get(), F_SETFL, fcntl(listener_.Get(), F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }

    ~Impl() {
        stop_.Raise();
        thread_.join();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    uint16_t Port() const { return port_; }
    ServerState& State() { return state_; }

private:
    // One thread serves the listener and every connection. Connections are served oldest first and new ones
    // are accepted last, so that a command that arrived before another connection was made is taken first.
    void Run() {
        std::vector<pollfd> fds;
        for (;;) {
            Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> deadline;
            if (now < acceptPausedUntil_) deadline = acceptPausedUntil_;
            fds.assign({{stop_.Fd(), POLLIN, 0}, {now < acceptPausedUntil_ ? -1 : listener_.Get(), POLLIN, 0}});
            for (const Connection& connection : connections_) {
                const short events = connection.Events();
                // A connection that waits for a timer is left out, or a hang-up would wake the loop at once.
                fds.push_back({events != 0 ? connection.Fd() : -1, events, 0});
                const auto due = connection.Deadline();
                if (due && (!deadline || *due < *deadline)) deadline = due;
            }
            const int rc = poll(fds.data(), fds.size(), PollTimeout(deadline, now));
            if (rc < 0 && errno != EINTR) break;
            if (fds[0].revents != 0) break;
            now = Clock::now();
            std::size_t index = 2;
            for (auto it = connections_.begin(); it != connections_.end(); ++index) {
                const short revents = rc > 0 ? fds[index].revents : short{0};
                if (it->Service(revents, now, state_)) {
                    ++it;
                } else {
                    it = connections_.erase(it);
                    state_.ConnectionClosed();
                }
            }
            if (rc > 0 && fds[1].revents != 0) AcceptPending(now);
        }
        for (std::size_t i = 0; i < connections_.size(); ++i) state_.ConnectionClosed();
        connections_.clear();
    }

    void AcceptPending(Clock::time_point now) {
        for (;;) {
            UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (client.Get() < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    acceptPausedUntil_ = now + kAcceptRetry;
                }
                return;  // EAGAIN: none left; others (a client gone before the accept) need nothing
            }
            // Each reply goes out in the segments it was written in.
            const int on = 1;
            setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            setsockopt(client.Get(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
            const std::size_t number = state_.ConnectionOpened();
            connections_.emplace_back(std::move(client), idleTimeout_, now, number, state_.Login());
        }
    }

    StopSignal stop_;
    UniqueFd listener_;
    uint16_t port_;
    std::chrono::milliseconds idleTimeout_;
    ServerState state_;
    std::list<Connection> connections_;  // oldest first; touched by the TV's thread only
    Clock::time_point acceptPausedUntil_;
    std::thread thread_;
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
    impl_->State().Update([&](TvState& s) { s.power = on; });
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
