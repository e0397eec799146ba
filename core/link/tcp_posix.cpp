/*
 * Carries the link's TCP traffic over BSD sockets. StartConnect makes its socket non-blocking, so
 * a connect or read on it returns at once, and CheckConnect can be asked repeatedly until the
 * connect has ended. Two values stand for no socket: -1 from a connect that could not begin, and 0
 * in a handle that Close has cleared.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/link/descriptor_away_from_zero.h"
#include "core/link/host_names.h"
#include "core/link/tcp.h"

namespace kelvarin::tcp {
namespace {

// Polls one descriptor, taking a signal's interruption for nothing; true when it is ready.
bool PollOne(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int rc = 0;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // poll also counts an error or a hang-up as ready, though neither was asked for, so a refused
    // connect ends the wait just as an accepted one does.
    return rc > 0;
}

}  // namespace

int Startup() { return 0; }
void Cleanup() {}

SocketHandle StartConnect(const std::string& dottedAddress, uint16_t port) {
    if (HasControlCharacter(dottedAddress)) return -1;
    // Descriptor 0 is valid on POSIX but Close takes 0 for no socket, so the new descriptor goes
    // through AwayFromZero first.
    const int fd = AwayFromZero(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = inet_addr(dottedAddress.c_str());
    // Connect without blocking so that the wait can be bounded.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // EINPROGRESS is the usual answer here. On another error the descriptor is closed at once,
    // since the caller gets only -1.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Writability only says that the connect has ended; SO_ERROR tells how. Reading it clears the
// error, so a caller must act on the first Failed.
ConnectProgress CheckConnect(SocketHandle socket) {
    if (!PollOne(socket, POLLOUT, 0)) return ConnectProgress::Pending;
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0 ? ConnectProgress::Connected
                                                                                     : ConnectProgress::Failed;
}

void Close(SocketHandle& socket) {
    if (socket != 0) close(socket);
    socket = 0;
}

void Shutdown(SocketHandle socket) { shutdown(socket, SHUT_RDWR); }

int32_t Send(SocketHandle socket, const std::string& text) {
    // A TV that has hung up must not end the program with SIGPIPE.
    return static_cast<int32_t>(send(socket, text.data(), text.size(), MSG_NOSIGNAL));
}

int32_t Peek(SocketHandle socket) {
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK) == 1 ? 1 : 0;
}

std::string Receive(SocketHandle socket) {
    char buffer[kReceiveBufferSize];
    const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    // Covers failure (-1), a closed connection (0) and a lone byte, which is consumed and dropped.
    if (n < 2) return {};
    return {buffer, static_cast<std::size_t>(n)};
}

bool WaitReadable(SocketHandle socket, int timeoutMs) { return PollOne(socket, POLLIN, timeoutMs); }

namespace {

int32_t ReadInto(SocketHandle socket, std::string& into, int flags) {
    char buffer[kReceiveBufferSize];
    ssize_t n = 0;
    do {
        n = recv(socket, buffer, sizeof buffer, flags);
    } while (n < 0 && errno == EINTR);
    // Tested before the append, where -1 cast to size_t would become a huge length.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    into.append(buffer, static_cast<std::size_t>(n));
    return static_cast<int32_t>(n);
}

}  // namespace

int32_t ReceiveInto(SocketHandle socket, std::string& into) { return ReadInto(socket, into, 0); }
int32_t PeekInto(SocketHandle socket, std::string& into) { return ReadInto(socket, into, MSG_PEEK); }

}  // namespace kelvarin::tcp
