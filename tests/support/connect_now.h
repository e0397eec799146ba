// A test's own client connection: begun as the link begins its own, then waited for here, where a test may
// wait.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>

#include "core/link/tcp.h"

namespace kelvarin::testing {

// A connected, non-blocking socket, or -1 when it was refused or not taken within `timeoutMs`.
inline tcp::SocketHandle ConnectNow(const std::string& dottedAddress, uint16_t port, int timeoutMs = 2000) {
    tcp::SocketHandle socket = tcp::StartConnect(dottedAddress, port);
    if (socket == -1) return -1;
    pollfd p{socket, POLLOUT, 0};
    if (poll(&p, 1, timeoutMs) != 1 || tcp::CheckConnect(socket) != tcp::ConnectProgress::Connected) {
        tcp::Close(socket);
        return -1;
    }
    return socket;
}

}  // namespace kelvarin::testing
