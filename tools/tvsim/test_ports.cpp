#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/tvsim/simulated_tv.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// A connect that has not completed within this time on loopback has had its SYN dropped.
constexpr int kHandshakeMs = 100;
// More than any accept queue we fill: a kernel that never drops a SYN is reported instead of looping on.
constexpr std::size_t kMaxFillers = 64;

enum class ConnectResult { kConnected, kPending, kFailed };

ConnectResult ConnectWithin(int fd, uint16_t port, int timeoutMs) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, kLoopback, &addr.sin_addr);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return ConnectResult::kConnected;
    if (errno != EINPROGRESS) return ConnectResult::kFailed;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, timeoutMs) == 0) return ConnectResult::kPending;
    int error = 0;
    socklen_t len = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error == 0) return ConnectResult::kConnected;
    errno = error;
    return ConnectResult::kFailed;
}

}  // namespace

uint16_t ClosedPort() {
    // The port stays bound, never listening, for the rest of the process: a port given up at once could be
    // taken by another test's listener meanwhile, or picked as a connect's own source port, which on loopback
    // connects the socket to itself. Bound without SO_REUSEADDR, nothing else may bind it.
    static std::mutex guard;
    static std::vector<UniqueFd> held;
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) ThrowErrno("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, kLoopback, &addr.sin_addr);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ThrowErrno("bind");
    const uint16_t port = LocalPort(fd.Get());
    const std::lock_guard<std::mutex> lock(guard);
    held.push_back(std::move(fd));
    return port;
}

NeverAcceptingServer::NeverAcceptingServer() {
    UniqueFd listener = BindTcp(kLoopback, 0);
    // Backlog 0 still lets one connection complete; after it the kernel drops every SYN.
    if (listen(listener.Get(), 0) != 0) ThrowErrno("listen");
    port_ = LocalPort(listener.Get());
    std::vector<UniqueFd> fillers;
    for (;;) {
        UniqueFd filler(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (filler.Get() < 0) ThrowErrno("socket");
        const ConnectResult result = ConnectWithin(filler.Get(), port_, kHandshakeMs);
        if (result == ConnectResult::kFailed) ThrowErrno("connect to own listener");
        fillers.push_back(std::move(filler));
        if (result == ConnectResult::kPending) break;  // the queue is full
        if (fillers.size() >= kMaxFillers) {
            throw std::system_error(std::make_error_code(std::errc::operation_not_supported),
                                    "the accept queue does not fill up");
        }
    }
    listener_ = listener.Release();
    for (UniqueFd& filler : fillers) fillers_.push_back(filler.Release());
}

NeverAcceptingServer::~NeverAcceptingServer() {
    for (const int fd : fillers_) close(fd);
    close(listener_);
}

}  // namespace kelvarin::tvsim
