// IPv4 socket addresses, built the same way over Winsock and BSD sockets.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <cstdint>
#include <optional>
#include <string>

namespace kelvarin {

// `address` in host byte order.
inline sockaddr_in Ipv4SocketAddress(uint32_t address, uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(address);
    return in;
}

// None when the text is not a dotted IPv4 address.
inline std::optional<sockaddr_in> DottedSocketAddress(const std::string& dotted, uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    if (inet_pton(AF_INET, dotted.c_str(), &in.sin_addr) != 1) return std::nullopt;
    return in;
}

}  // namespace kelvarin
