/*
 * Sends one datagram through a socket that lives only for the call; Winsock must already have been
 * started.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/link/socket_address.h"
#include "core/link/udp.h"

namespace kelvarin::udp {

bool SendDatagram(const std::string& dottedAddress, uint16_t port, const std::string& bytes) {
    const std::optional<sockaddr_in> to = DottedSocketAddress(dottedAddress, port);
    if (!to) return false;
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return false;
    const BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    const int sent =
        sendto(s, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
    closesocket(s);
    // A failed sendto gives -1, which differs from the size even of an empty datagram, so it
    // yields false.
    return sent == static_cast<int>(bytes.size());
}

}  // namespace kelvarin::udp
