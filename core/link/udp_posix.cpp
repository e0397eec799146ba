/*
 * Sends one datagram through a socket that lives only for the call; the address is parsed first,
 * so unusable text opens no socket.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/link/socket_address.h"
#include "core/link/udp.h"

namespace kelvarin::udp {

bool SendDatagram(const std::string& dottedAddress, uint16_t port, const std::string& bytes) {
    const std::optional<sockaddr_in> to = DottedSocketAddress(dottedAddress, port);
    if (!to) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const ssize_t sent =
        sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
    close(fd);
    return sent == static_cast<ssize_t>(bytes.size());
}

}  // namespace kelvarin::udp
