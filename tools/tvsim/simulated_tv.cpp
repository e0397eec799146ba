#include "tools/tvsim/simulated_tv.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <system_error>
#include <thread>
#include <utility>

#include "tools/tvsim/connection.h"
#include "tools/tvsim/server_state.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

TvState InitialState(const Options& options) {
    TvState state;
    state.volume = options.volume;
    state.maxVolume = options.maxVolume;
    return state;
}

constexpr int kSendBufferBytes = 16 * 1024;

struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
};

}  // namespace

class SimulatedTv::Impl {
public:
    explicit Impl(Options options)
        : listener_(BindTcp(options.bindAddress, options.port)),
          port_(LocalPort(listener_.Get())),
          idleTimeout_(options.idleTimeoutMs > 0 ? options.idleTimeoutMs : -1),
          state_(InitialState(options), std::move(options.onExchange)) {
        if (listen(listener_.Get(), SOMAXCONN) != 0) ThrowErrno("listen");
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~Impl() {
        stop_.Raise();
        acceptor_.join();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    uint16_t Port() const { return port_; }
    ServerState& State() { return state_; }

private:
    void AcceptLoop() {
        while (WaitFor(listener_.Get(), POLLIN, stop_, std::chrono::milliseconds(-1)) == WaitResult::kReady) {
            UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            ReapFinished();
            if (client.Get() < 0) {
                // Out of descriptors or memory: wait a moment instead of spinning on the pending connection.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    WaitFor(-1, 0, stop_, std::chrono::milliseconds(50));
                }
                continue;
            }
            Start(std::move(client));
        }
        for (Connection& connection : connections_) connection.thread.join();
    }

    void Start(UniqueFd client) {
        // Each reply goes out in the segments it was written in.
        const int on = 1;
        setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Replies are a few bytes; a client that never reads them must not tie up megabytes.
        setsockopt(client.Get(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
        Connection& connection = connections_.emplace_back();
        state_.ConnectionOpened();
        try {
            connection.thread = std::thread([this, &connection, fd = std::move(client)]() mutable {
                try {
                    ServeConnection(std::move(fd), state_, stop_, idleTimeout_);
                } catch (...) {
                    // A failing report or a full memory ends this connection only.
                }
                state_.ConnectionClosed();
                connection.done = true;
            });
        } catch (const std::system_error&) {
            connections_.pop_back();  // no thread: the socket went with the lambda
            state_.ConnectionClosed();
        }
    }

    void ReapFinished() {
        connections_.remove_if([](Connection& connection) {
            if (!connection.done) return false;
            connection.thread.join();
            return true;
        });
    }

    StopSignal stop_;
    UniqueFd listener_;
    uint16_t port_;
    std::chrono::milliseconds idleTimeout_;
    ServerState state_;
    std::list<Connection> connections_;  // touched by the accepting thread only
    std::thread acceptor_;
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

int SimulatedTv::OpenConnections() const { return impl_->State().OpenConnections(); }
int SimulatedTv::ConnectionsAccepted() const { return impl_->State().ConnectionsAccepted(); }
bool SimulatedTv::WaitForOpenConnections(int count, std::chrono::milliseconds timeout) const {
    return impl_->State().WaitForOpenConnections(count, timeout);
}

}  // namespace kelvarin::tvsim
