#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "core/link/host_names.h"
#include "core/link/tcp.h"

namespace kelvarin::tcp {

std::optional<std::string> ResolvedWithoutResolver(const std::string& host) {
    // Windows answers an empty name with this computer's own address; ResolvedWithoutLookup keeps it away.
    if (std::optional<std::string> answer = ResolvedWithoutLookup(host)) return answer;
    // A dotted address needs no resolver, and the resolver costs most of an exchange's CPU time.
    in_addr numeric{};
    char text[INET_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) return inet_ntop(AF_INET, &numeric, text, sizeof text);
    return std::nullopt;
}

std::string ResolveHostAddress(const std::string& host) {
    if (std::optional<std::string> answer = ResolvedWithoutResolver(host)) return *answer;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::string dotted = DottedQuad(reinterpret_cast<const unsigned char*>(&in->sin_addr));
    freeaddrinfo(found);
    return dotted;
}

}  // namespace kelvarin::tcp
