/*
 * Decides whether a location named in a reply may be fetched. ParseHttpUrl reduces the text to a
 * numeric host, a port and a path, and CheckLocation compares these with the sender and the
 * interface the reply arrived on. The checks run in a fixed order, and the first that fails gives
 * the verdict.
 */
#include "core/discovery/location_policy.h"

#include <charconv>

namespace kelvarin::discovery {
namespace {

bool StartsWithHttp(std::string_view text) {
    constexpr std::string_view kScheme = "http://";
    if (text.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != kScheme[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view text) {
    if (!StartsWithHttp(text)) return std::nullopt;
    text.remove_prefix(7);
    const std::size_t slash = text.find_first_of("/?#");
    // With no delimiter, slash is npos and the authority is all of the remaining text.
    const std::string_view authority = text.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : text.substr(slash);
    if (rest.find('#') != std::string_view::npos) return std::nullopt;
    HttpUrl url;
    std::string_view host = authority;
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is no digit, so the end has to be compared
        // as well: "80x" would otherwise pass as 80. A colon with nothing after it is refused, not
        // read as the default port.
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        url.port = static_cast<uint16_t>(value);
    }
    // This also refuses names and user parts, as neither parses as four numbers.
    const std::optional<Ipv4> address = ParseDottedQuad(host);
    if (!address) return std::nullopt;
    url.host = *address;
    if (!rest.empty()) {
        std::string path;
        // A query directly after the host gets the missing slash: "?a=1" becomes "/?a=1".
        if (rest.front() != '/') path.push_back('/');
        path.append(rest.data(), rest.size());
        url.path = std::move(path);
    }
    return url;
}

std::string UrlText(const HttpUrl& url) {
    std::string text = "http://";
    text += DottedQuad(url.host);
    text += ':';
    text += std::to_string(url.port);
    text += url.path;
    return text;
}

LocationVerdict CheckLocation(std::string_view location, Ipv4 sender, const net::LocalInterface& arrivedOn,
                              uint16_t controlPort) {
    const std::optional<HttpUrl> url = ParseHttpUrl(location);
    if (!url) return LocationVerdict::NotHttp;
    if (url->host != sender) return LocationVerdict::NotTheSender;
    if (!SubnetOf(arrivedOn.address, arrivedOn.prefixLength).Contains(url->host)) {
        return LocationVerdict::OffTheNetwork;
    }
    // Loopback addresses pass only if the reply came in on a loopback interface.
    const bool loopbackSearched = arrivedOn.loopback && IsLoopback(url->host);
    if (!IsPrivate(url->host) && !IsLinkLocal(url->host) && !loopbackSearched) return LocationVerdict::NotPrivate;
    // Port 443 is refused and 80 is accepted; 8080 is accepted unless it is the control port.
    if ((url->port < 1024 && url->port != 80) || url->port == controlPort) return LocationVerdict::ForbiddenPort;
    return LocationVerdict::Allowed;
}

}  // namespace kelvarin::discovery
