#include "tools/tvsim/socket_util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kelvarin::tvsim {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

StopSignal::StopSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_.Get() < 0) ThrowErrno("eventfd");
}

// Never read back: the descriptor stays readable for every thread that polls it.
void StopSignal::Raise() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_.Get(), &one, sizeof one);
}

WaitResult WaitFor(int fd, short events, const StopSignal& stop, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const bool endless = timeout.count() < 0;
    const Clock::time_point deadline = Clock::now() + (endless ? Clock::duration::zero() : timeout);
    for (;;) {
        int waitMs = -1;
        if (!endless) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            waitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {fd, events, 0}};
        const int rc = poll(fds, fd >= 0 ? 2 : 1, waitMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0 || fds[0].revents != 0) return WaitResult::kStopped;
        if (rc > 0) return WaitResult::kReady;  // also on POLLERR / POLLHUP: the next call tells
        if (!endless && Clock::now() >= deadline) return WaitResult::kTimedOut;
    }
}

bool SendAll(int fd, std::string_view bytes, const StopSignal& stop, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(fd, POLLOUT, stop, timeout) != WaitResult::kReady) return false;
            continue;
        }
        return false;
    }
    return true;
}

void CloseWithReset(UniqueFd& fd) {
    const linger abort{1, 0};
    setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    fd.Reset();
}

UniqueFd BindTcp(const std::string& address, uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not an IPv4 address: " + address);
    }
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) ThrowErrno("socket");
    const int on = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ThrowErrno("bind");
    return fd;
}

uint16_t LocalPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) ThrowErrno("getsockname");
    return ntohs(addr.sin_port);
}

}  // namespace kelvarin::tvsim
