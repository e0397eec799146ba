#include "tools/tvsim/socket_util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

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

EventSignal::EventSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_.Get() < 0) ThrowErrno("eventfd");
}

void EventSignal::Raise() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_.Get(), &one, sizeof one);
}

void EventSignal::Clear() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(fd_.Get(), &count, sizeof count);
}

void CloseWithReset(UniqueFd& fd) {
    const linger abort{1, 0};
    setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    fd.Reset();
}

namespace {

sockaddr_in Address(const std::string& address, uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not an IPv4 address: " + address);
    }
    return addr;
}

// `reuseAddress` for TCP, so that a port whose connections are still closing can be listened on again;
// never for UDP, where it would let two sockets share the port.
UniqueFd Bound(int type, const sockaddr_in& addr, bool reuseAddress) {
    UniqueFd fd(socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) ThrowErrno("socket");
    const int on = 1;
    if (reuseAddress) setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ThrowErrno("bind");
    return fd;
}

}  // namespace

UniqueFd BindTcp(const std::string& address, uint16_t port) {
    sockaddr_in addr = Address(address, port);
    UniqueFd fd = Bound(SOCK_STREAM, addr, true);
    if (port != 0) return fd;
    // A port bound as "any" is given up when the socket stops listening. The first socket holds it until a
    // second one has it by number (neither listens yet, so both may bind it).
    addr.sin_port = htons(LocalPort(fd.Get()));
    return Bound(SOCK_STREAM, addr, true);
}

UniqueFd BindUdp(const std::string& address, uint16_t port) {
    return Bound(SOCK_DGRAM | SOCK_NONBLOCK, Address(address, port), false);
}

uint16_t LocalPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) ThrowErrno("getsockname");
    return ntohs(addr.sin_port);
}

}  // namespace kelvarin::tvsim
