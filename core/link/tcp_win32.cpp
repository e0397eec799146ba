/*
 * Does the link's TCP work over Winsock on the same terms as over BSD sockets: non-blocking
 * connects, -1 when one cannot begin, 0 for a cleared handle. Startup has to succeed before the
 * socket calls work, and each successful Startup is paired with one Cleanup. Errors are read from
 * WSAGetLastError rather than errno, and handles are cast back to SOCKET for the calls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/link/host_names.h"
#include "core/link/tcp.h"

namespace kelvarin::tcp {

int Startup() {
    WSADATA data{};
    return WSAStartup(0x0202, &data);
}

void Cleanup() { WSACleanup(); }

SocketHandle StartConnect(const std::string& dottedAddress, uint16_t port) {
    if (HasControlCharacter(dottedAddress)) return -1;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    // SOCKET is unsigned, so a test for a negative value would never hold.
    if (s == INVALID_SOCKET) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = inet_addr(dottedAddress.c_str());
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    // WSAEWOULDBLOCK is how Winsock says that a non-blocking connect goes on. The error is read
    // before closesocket, which may change it.
    if (connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
        closesocket(s);
        return -1;
    }
    // Socket handles are kernel handles whose significant bits fit in 32.
    return static_cast<SocketHandle>(s);
}

// Winsock reports a refused connect in the except set, not in the writable one; without `failed`
// it would look pending until the caller's deadline.
ConnectProgress CheckConnect(SocketHandle socket) {
    const auto s = static_cast<SOCKET>(socket);
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval limit{0, 0};
    // Winsock ignores select's first argument.
    if (select(0, nullptr, &writable, &failed, &limit) <= 0) return ConnectProgress::Pending;
    if (FD_ISSET(s, &failed)) return ConnectProgress::Failed;
    int error = 0;
    int len = sizeof error;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) == 0 && error == 0
               ? ConnectProgress::Connected
               : ConnectProgress::Failed;
}

void Close(SocketHandle& socket) {
    if (socket != 0) closesocket(static_cast<SOCKET>(socket));
    socket = 0;
}

void Shutdown(SocketHandle socket) { shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

int32_t Send(SocketHandle socket, const std::string& text) {
    return send(static_cast<SOCKET>(socket), text.data(), static_cast<int>(text.size()), 0);
}

int32_t Peek(SocketHandle socket) {
    char byte = 0;
    return recv(static_cast<SOCKET>(socket), &byte, 1, MSG_PEEK) == 1 ? 1 : 0;
}

std::string Receive(SocketHandle socket) {
    char buffer[kReceiveBufferSize];
    const int n = recv(static_cast<SOCKET>(socket), buffer, sizeof buffer, 0);
    if (n < 2) return {};
    return {buffer, static_cast<std::size_t>(n)};
}

bool WaitReadable(SocketHandle socket, int timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<SOCKET>(socket), &readable);
    // timeval takes seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &limit) > 0;
}

namespace {

int32_t ReadInto(SocketHandle socket, std::string& into, int flags) {
    char buffer[kReceiveBufferSize];
    const int n = recv(static_cast<SOCKET>(socket), buffer, sizeof buffer, flags);
    // -1 lets the caller wait on; another error becomes 0, the same as a hang-up.
    if (n == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : 0;
    into.append(buffer, static_cast<std::size_t>(n));
    return n;
}

}  // namespace

int32_t ReceiveInto(SocketHandle socket, std::string& into) { return ReadInto(socket, into, 0); }
int32_t PeekInto(SocketHandle socket, std::string& into) { return ReadInto(socket, into, MSG_PEEK); }

}  // namespace kelvarin::tcp
