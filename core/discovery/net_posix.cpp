/*
 * Implements the search's network calls on POSIX sockets. Sockets are opened non-blocking, so
 * sends, reads and connects return at once and the caller waits for readiness elsewhere. Addresses
 * and ports are in host order outside these functions and are converted at the system calls. A
 * failure comes back as -1, false or a status, and a socket whose setup fails is closed before
 * returning.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "core/discovery/net.h"
#include "core/link/descriptor_away_from_zero.h"
#include "core/link/socket_address.h"

namespace kelvarin::discovery::net {

std::vector<LocalInterface> UpInterfaces() {
    std::vector<LocalInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // getifaddrs may list an entry with no address, so the null test must come before the
        // family is read. There is one entry per address, so an interface with two IPv4 addresses
        // appears twice.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || (it->ifa_flags & IFF_UP) == 0) continue;
        LocalInterface one;
        one.name = it->ifa_name;
        one.address = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        // Without a netmask the address counts as a subnet of its own, /32.
        const uint32_t mask = it->ifa_netmask != nullptr
                                  ? ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr)
                                  : 0xFFFFFFFFu;
        one.prefixLength = std::popcount(mask);
        one.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        one.multicast = (it->ifa_flags & IFF_MULTICAST) != 0;
        found.push_back(one);
    }
    // The system allocated the list and it must be freed here; the names were already copied into
    // strings.
    freeifaddrs(list);
    return found;
}

SocketHandle OpenSearchSocket(Ipv4 interfaceAddress, int multicastHops) {
    const int fd = AwayFromZero(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd < 0) return -1;
    const sockaddr_in local = Ipv4SocketAddress(interfaceAddress, 0);
    in_addr out{};
    // Multicast leaves through the interface holding this address; without the option the system's
    // routing would choose one.
    out.s_addr = htonl(interfaceAddress);
    const unsigned char hops = static_cast<unsigned char>(multicastHops);
    const unsigned char loop = 1;
    // Setup is all or nothing: the first call that fails skips the rest and the descriptor is
    // closed.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendDatagram(SocketHandle socket, std::string_view bytes, Ipv4 address, uint16_t port) {
    const sockaddr_in to = Ipv4SocketAddress(address, port);
    ssize_t sent = 0;
    // A signal can interrupt the call before anything is sent, so EINTR means try again, not
    // failure.
    do {
        sent = sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

Received ReceiveDatagram(SocketHandle socket, Datagram& into) {
    // recvfrom writes into the string's existing bytes, so it needs its full size beforehand; it
    // is cut to the received length afterwards.
    into.bytes.resize(kDatagramLimit);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = 0;
    do {
        // MSG_TRUNC: the datagram's whole length comes back even when the buffer held less.
        n = recvfrom(socket, into.bytes.data(), into.bytes.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from),
                     &fromLength);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        into.bytes.clear();
        // An empty queue is normal on a non-blocking socket and is kept apart from real errors, so
        // a caller can read until Nothing.
        return errno == EAGAIN || errno == EWOULDBLOCK ? Received::Nothing : Received::Failed;
    }
    into.source = ntohl(from.sin_addr.s_addr);
    into.sourcePort = ntohs(from.sin_port);
    if (static_cast<std::size_t>(n) > kDatagramLimit) {
        into.bytes.clear();
        return Received::TooLong;
    }
    into.bytes.resize(static_cast<std::size_t>(n));
    return Received::Datagram;
}

SocketHandle StartConnect(Ipv4 address, uint16_t port) {
    const int fd = AwayFromZero(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd < 0) return -1;
    const sockaddr_in to = Ipv4SocketAddress(address, port);
    // EINPROGRESS is the usual result of a non-blocking connect and means that the outcome comes
    // later.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Connected(SocketHandle socket) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the connect, and reading it clears it, so a second call would
    // no longer see the failure. It is also 0 while the connect is still under way, hence the need
    // to wait for writability.
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

void Close(SocketHandle& socket) {
    // Because the handle becomes -1, closing it twice does nothing the second time and cannot hit
    // a descriptor number that has been reused.
    if (socket >= 0) close(socket);
    socket = -1;
}

}  // namespace kelvarin::discovery::net
