/*
 * Builds the text of the search's M-SEARCH request and reads the datagrams that come back. The
 * reader goes line by line: the status line has to pass first, then the headers fill a SearchReply
 * until a blank line or the end of the bytes. Nothing is kept between calls, and a refused reply
 * gives no result at all instead of a half-filled one.
 */
#include "core/discovery/ssdp_message.h"

#include "core/product/version.h"

namespace kelvarin::discovery {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool HasSpaceOrControl(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte of 128 or more would be negative and pass for a control
        // character; the cast keeps it in 128..255.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127) return true;
    }
    return false;
}

// "HTTP/1.1 200 OK" (any HTTP/1.x, any reason text).
bool IsSuccessStatusLine(std::string_view line) {
    line = Trimmed(line);
    // By position: 0..6 hold "HTTP/1.", 7 the minor version, 8 a space and 9..11 the status. The
    // length is tested first so that line[8] exists.
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ') return false;
    return line.substr(9, 3) == "200" && (line.size() == 12 || line[12] == ' ');
}

}  // namespace

std::string SearchRequest(std::string_view searchTarget, std::string_view host, int maxWaitSeconds) {
    const Version& v = kVersion;
    std::string request = "M-SEARCH * HTTP/1.1\r\nHOST: ";
    request.append(host);
    request += "\r\nMAN: \"ssdp:discover\"\r\nMX: " + std::to_string(maxWaitSeconds) + "\r\nST: ";
    request.append(searchTarget);
    request +=
        "\r\nUSER-AGENT: Kelvarin/" + std::to_string(v.major) + "." + std::to_string(v.minor) + " UPnP/1.1\r\n\r\n";
    return request;
}

std::optional<SearchReply> ReadSearchReply(std::string_view bytes) {
    if (bytes.size() > kReplyLimit) return std::nullopt;
    SearchReply reply;
    bool first = true;
    bool haveLocation = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // The LF is dropped with its line; a last line without one takes all that is left, which
        // ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (first) {
            if (!IsSuccessStatusLine(line)) return std::nullopt;
            first = false;
            continue;
        }
        if (Trimmed(line).empty()) break;  // the end of the headers
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "LOCATION")) {
            // Two places for one reply: which one the device meant cannot be told.
            if (haveLocation || value.empty() || value.size() > kLocationLimit || HasSpaceOrControl(value)) {
                return std::nullopt;
            }
            reply.location = value;
            haveLocation = true;
        } else if (EqualsIgnoringCase(name, "ST")) {
            // Unlike LOCATION, a repeated ST or USN replaces the earlier one, and a long one is
            // cut, not refused.
            reply.searchTarget = value.substr(0, kLocationLimit);
        } else if (EqualsIgnoringCase(name, "USN")) {
            reply.uniqueName = value.substr(0, kLocationLimit);
        }
    }
    if (!haveLocation) return std::nullopt;
    return reply;
}

}  // namespace kelvarin::discovery
