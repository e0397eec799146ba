/*
 * Gives the discovery code its network calls on Windows: listing the IPv4 interfaces that are up,
 * UDP for the search, and TCP connects under way. The sockets opened here are non-blocking and
 * travel as SocketHandle, where -1 means no socket. Addresses and ports are in host byte order on
 * the caller's side and are converted at the Winsock structures. Winsock has to be started with
 * WSAStartup before the socket functions are used.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which it needs.
#include <iphlpapi.h>

#include <vector>

#include "core/discovery/net.h"
#include "core/link/socket_address.h"

namespace kelvarin::discovery::net {
namespace {

SOCKET Native(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Two passes: the first call measures, the second writes. A length of -1 makes the count include
// the terminator, so L"LAN" measures 4 and the last byte is popped to leave 3. A size of 0
// (failure) or 1 (empty text) gives an empty string.
std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

bool NonBlocking(SOCKET s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}

}  // namespace

// On any failure, also when three tries were not enough, the list is empty. An interface with
// several IPv4 addresses gives one entry for each of them.
std::vector<LocalInterface> UpInterfaces() {
    std::vector<LocalInterface> found;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        // On ERROR_BUFFER_OVERFLOW the call puts the size it needs into `size`, which the next
        // pass allocates.
        result =
            GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                 nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) return found;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
             unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) continue;
            LocalInterface one;
            one.name = Utf8(adapter->FriendlyName);
            one.address = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
            one.prefixLength = unicast->OnLinkPrefixLength;
            one.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            one.multicast = (adapter->Flags & IP_ADAPTER_NO_MULTICAST) == 0;
            found.push_back(one);
        }
    }
    return found;
}

// Port 0 lets the system pick the port that the unicast replies come back to. IP_MULTICAST_IF
// sends the search out through this interface rather than the one the routing table prefers.
SocketHandle OpenSearchSocket(Ipv4 interfaceAddress, int multicastHops) {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return -1;
    const sockaddr_in local = Ipv4SocketAddress(interfaceAddress, 0);
    in_addr out{};
    out.s_addr = htonl(interfaceAddress);
    const DWORD hops = static_cast<DWORD>(multicastHops);
    const DWORD loop = 1;
    if (!NonBlocking(s) || bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&out), sizeof out) != 0 ||
        setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&hops), sizeof hops) != 0 ||
        setsockopt(s, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char*>(&loop), sizeof loop) != 0) {
        // Options are set after the socket exists, so a failure in any of them has to close it
        // before returning.
        closesocket(s);
        return -1;
    }
    return static_cast<SocketHandle>(s);
}

// An error makes `sent` -1, so a full send buffer reads as false too; nothing is queued here for
// another try.
bool SendDatagram(SocketHandle socket, std::string_view bytes, Ipv4 address, uint16_t port) {
    const sockaddr_in to = Ipv4SocketAddress(address, port);
    const int sent = sendto(Native(socket), bytes.data(), static_cast<int>(bytes.size()), 0,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == static_cast<int>(bytes.size());
}

// The buffer is stretched to the limit before reading and cut to the bytes received afterwards, so
// one Datagram can be reused from call to call.
Received ReceiveDatagram(SocketHandle socket, Datagram& into) {
    into.bytes.resize(kDatagramLimit);
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int n = recvfrom(Native(socket), into.bytes.data(), static_cast<int>(into.bytes.size()), 0,
                           reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n == SOCKET_ERROR) {
        into.bytes.clear();
        switch (WSAGetLastError()) {
            case WSAEMSGSIZE:
                // Winsock fills in the sender even when it cuts the datagram short. The bytes stay
                // empty and sourcePort keeps its earlier value.
                into.source = ntohl(from.sin_addr.s_addr);
                return Received::TooLong;
            case WSAEWOULDBLOCK:
            // An earlier request's ICMP "port unreachable": nothing to read.
            case WSAECONNRESET:
                return Received::Nothing;
            default:
                return Received::Failed;
        }
    }
    into.source = ntohl(from.sin_addr.s_addr);
    into.sourcePort = ntohs(from.sin_port);
    into.bytes.resize(static_cast<std::size_t>(n));
    return Received::Datagram;
}

// Returns with the connect usually still under way, which WSAEWOULDBLOCK reports. Its outcome is
// read with Connected.
SocketHandle StartConnect(Ipv4 address, uint16_t port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return -1;
    const sockaddr_in to = Ipv4SocketAddress(address, port);
    if (!NonBlocking(s) ||
        (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
        closesocket(s);
        return -1;
    }
    return static_cast<SocketHandle>(s);
}

// SO_ERROR is also 0 while a connect is still under way, so this means something only once the
// socket has been reported ready.
bool Connected(SocketHandle socket) {
    int error = 0;
    int length = sizeof error;
    return getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
           error == 0;
}

// Resetting the caller's handle to -1 makes a second Close do nothing.
void Close(SocketHandle& socket) {
    if (socket >= 0) closesocket(Native(socket));
    socket = -1;
}

}  // namespace kelvarin::discovery::net
