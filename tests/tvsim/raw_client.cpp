/*
 * Opens loopback sockets with plain POSIX calls and turns what happens on them into strings, error
 * numbers and endings that tests can compare. ConnectTo makes the TCP connections for RawClient
 * and for the two connect probes. RawClient's reads go through ReadSome or ReadUntil, which wait
 * with poll, append to received_ and record in ending_ how the connection ended; once that is no
 * longer kOpen they read no more. Where a call may need several reads, they all count against one
 * deadline.
 */
#include "tests/tvsim/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace kelvarin::tvsim::testing {
namespace {

sockaddr_in Loopback(uint16_t port, const char* address = "127.0.0.1") {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address, &addr.sin_addr);
    return addr;
}

// Returns the descriptor, or -1 with errno telling why; only a failing socket call throws. With
// SOCK_NONBLOCK the connection may still be in progress on return.
int ConnectTo(uint16_t port, int flags, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    // Set before connect because TCP settles its window scaling during the handshake.
    if (receiveBuffer != 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in addr = Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        // close may overwrite errno, which the callers read after the -1.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

RawClient::RawClient(uint16_t port, int receiveBuffer) : fd_(ConnectTo(port, 0, receiveBuffer)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "connect");
    // Each Send is its own segment.
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawClient::~RawClient() {
    if (fd_ >= 0) close(fd_);
}

void RawClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE that would end the test program. send may take only part of the bytes, so the
        // loop goes on with the rest.
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) throw std::system_error(errno, std::generic_category(), "send");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Relies on no older reply being unread, as ReadReply takes the first one queued.
std::string RawClient::Ask(std::string_view command8) {
    Send(std::string(command8) + "\r");
    return ReadReply();
}

bool RawClient::ReadSome(milliseconds timeout, std::string& into) {
    if (ending_ != Ending::kOpen) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    std::array<char, 4096> buffer{};
    const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
    if (got <= 0) {
        // recv gives 0 for an orderly close and ECONNRESET for an RST; other errors leave the
        // ending as it was.
        ending_ = got == 0 ? Ending::kClosed : errno == ECONNRESET ? Ending::kReset : ending_;
        return false;
    }
    into.append(buffer.data(), static_cast<std::size_t>(got));
    received_.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

// May return more than count, since one recv takes up to 4096 bytes of what is waiting.
std::string RawClient::ReadBytes(std::size_t count, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    while (bytes.size() < count) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(left, bytes)) break;
    }
    return bytes;
}

std::string RawClient::ReadUntil(char last, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    // One byte at a time, so that a following reply stays queued for the next call.
    while (bytes.empty() || bytes.back() != last) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (left.count() <= 0 || ending_ != Ending::kOpen || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char byte = 0;
        const ssize_t got = recv(fd_, &byte, 1, 0);
        if (got <= 0) {
            ending_ = got == 0 ? Ending::kClosed : errno == ECONNRESET ? Ending::kReset : ending_;
            break;
        }
        bytes += byte;
        received_ += byte;
    }
    return bytes;
}

std::string RawClient::ReadOnce(milliseconds timeout) {
    std::string bytes;
    ReadSome(timeout, bytes);
    return bytes;
}

// A connection closed by the peer also counts as readable for poll, so the result is then false.
bool RawClient::NothingWaiting() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
}

Ending RawClient::WaitForEnd(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string dropped;
    while (ending_ == Ending::kOpen) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        ReadSome(left, dropped);
    }
    return ending_;
}

// Ends only the sending side; replies can still be read.
void RawClient::ShutdownWrite() { shutdown(fd_, SHUT_WR); }

void RawClient::Reset() {
    // Lingering for zero seconds makes close send an RST instead of the usual FIN.
    const linger abort{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
    ending_ = Ending::kReset;
}

bool ConnectHangs(uint16_t port, milliseconds timeout) {
    const int fd = ConnectTo(port, SOCK_NONBLOCK);
    if (fd < 0) return false;
    pollfd p{fd, POLLOUT, 0};
    // A refused connect wakes poll just as a successful one does, so only 0, the timeout, means
    // hanging.
    const bool hangs = poll(&p, 1, static_cast<int>(timeout.count())) == 0;
    close(fd);
    return hangs;
}

int ConnectError(uint16_t port) {
    const int fd = ConnectTo(port, 0);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

void SendDatagram(uint16_t port, std::string_view bytes, const char* address) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    const sockaddr_in addr = Loopback(port, address);
    const ssize_t sent =
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int error = errno;
    close(fd);
    if (sent != static_cast<ssize_t>(bytes.size())) throw std::system_error(error, std::generic_category(), "sendto");
}

// With 16 repetitions that is 6 + 16 * 6 = 102 bytes.
std::string MagicPacket(const std::array<uint8_t, 6>& mac, int repetitions) {
    std::string packet(6, '\xFF');
    for (int i = 0; i < repetitions; ++i) packet.append(mac.begin(), mac.end());
    return packet;
}

}  // namespace kelvarin::tvsim::testing
