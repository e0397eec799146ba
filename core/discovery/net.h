// What the search needs of the system's network: the interfaces' IPv4 addresses, UDP sockets that send to a
// multicast group on one interface and take the unicast replies, and TCP connects that do not wait.
// Plain values in and out; the handles are the TV link's kind (core/link/tcp.h sends and reads on them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/ipv4.h"
#include "core/link/tcp.h"

namespace kelvarin::discovery::net {

using tcp::SocketHandle;  // -1: none

struct LocalInterface {
    std::string name;
    Ipv4 address = 0;
    int prefixLength = 32;
    bool loopback = false;
    bool multicast = false;  // the interface can send to a multicast group
};

// Every IPv4 address of an interface that is up, in the system's order.
std::vector<LocalInterface> UpInterfaces();

// A UDP socket bound to the interface's address (any port) that sends multicast out of that interface, a
// copy looped back to this host's own listeners too; -1 when the system refuses.
SocketHandle OpenSearchSocket(Ipv4 interfaceAddress, int multicastHops);
bool SendDatagram(SocketHandle socket, std::string_view bytes, Ipv4 address, uint16_t port);

// Datagrams longer than this are cut by the read and reported as such.
inline constexpr std::size_t kDatagramLimit = 65536;

enum class Received { Datagram, TooLong, Nothing, Failed };
struct Datagram {
    std::string bytes;
    Ipv4 source = 0;
    uint16_t sourcePort = 0;
};
// One datagram without waiting. Nothing: none is waiting.
Received ReceiveDatagram(SocketHandle socket, Datagram& into);

// A TCP connect to address:port that does not wait: the socket becomes writable once it has connected or
// failed (see Connected); -1 when it failed at once.
SocketHandle StartConnect(Ipv4 address, uint16_t port);
// After the socket became writable: true when the connection stands.
bool Connected(SocketHandle socket);

void Close(SocketHandle& socket);  // sets it to -1

}  // namespace kelvarin::discovery::net
