/*
 * Joins a multicast group, reads SSDP search requests from it on a service thread and sends back
 * replies built from the device's settings, correct or deliberately broken. One socket listens on
 * the group, a second one sends from the TV's address. An accepted request becomes queued replies
 * with a due time, and the loop polls until a request comes, the front reply is due or a stop is
 * asked for. The request counter is atomic because callers may read it while the thread counts.
 */
#include "tools/tvsim/ssdp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <deque>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/tvsim/service_thread.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

using Clock = std::chrono::steady_clock;

// Just below the largest UDP datagram.
constexpr std::size_t kHugeReplyBytes = 65000;
constexpr int kFloodReplies = 100;

in_addr Address(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not an IPv4 address: " + text);
    }
    return address;
}

// The value of a header, matched in any case; empty when missing.
std::string Header(const std::string& message, const std::string& name) {
    // Goes line by line and returns the first match. The colon must stand exactly where the name
    // ends: for "ST" the line "ST: ssdp:all" matches with its colon at 2, while "MAN: ..." with
    // its colon at 3 is passed over.
    std::size_t pos = 0;
    while (pos < message.size()) {
        std::size_t end = message.find("\r\n", pos);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(pos, end - pos);
        pos = end + 2;
        const std::size_t colon = line.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < colon && same; ++i) same = std::toupper(line[i]) == std::toupper(name[i]);
        if (!same) continue;
        std::size_t start = colon + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        return line.substr(start);
    }
    return {};
}

}  // namespace

class SsdpResponder::Impl {
public:
    Impl(const std::string& address, std::string location, DeviceSetting device, SsdpSetting setting)
        : location_(std::move(location)), device_(std::move(device)), setting_(std::move(setting)) {
        const in_addr own = Address(address);
        const in_addr group = Address(setting_.group);
        listener_.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (listener_.Get() < 0) ThrowErrno("socket");
        const int on = 1;
        const int off = 0;
        // Lets the port be shared with other programs on this host that listen for SSDP with the
        // same option.
        setsockopt(listener_.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Only the group joined here, not every group another program on this host joined.
        setsockopt(listener_.Get(), IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(setting_.port);
        // Binding to the group's address rather than to any address keeps out datagrams sent
        // straight to this host on the same port.
        bound.sin_addr = group;
        if (bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) ThrowErrno("bind");
        ip_mreq membership{};
        membership.imr_multiaddr = group;
        membership.imr_interface = own;
        if (setsockopt(listener_.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
            ThrowErrno("IP_ADD_MEMBERSHIP");
        }
        // Replies come from the TV's own address.
        sender_.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (sender_.Get() < 0) ThrowErrno("socket");
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr = own;
        if (bind(sender_.Get(), reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) ThrowErrno("bind");
        // Comes last because Run uses the sockets and settings at once.
        service_.Start([this] { Run(); });
    }

    ~Impl() { service_.Stop(); }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int Searches() const { return searches_.load(); }

private:
    struct Reply {
        std::string bytes;
        sockaddr_in to;
        Clock::time_point due;
    };

    void Run() {
        for (;;) {
            int timeout = -1;
            const Clock::time_point now = Clock::now();
            if (!queue_.empty()) {
                // Rounded up, since 0.4 ms cut down to 0 would make the loop spin until the reply
                // is due; an overdue reply gives a negative wait, which becomes 0.
                timeout = static_cast<int>(std::max<long long>(
                    0, std::chrono::ceil<std::chrono::milliseconds>(queue_.front().due - now).count()));
            }
            pollfd fds[] = {{service_.StopFd(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
            // An interrupted poll leaves both revents at 0, so the round goes on to the replies
            // that are due.
            if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
            if (fds[0].revents != 0) return;
            if (fds[1].revents != 0) Read();
            // Runs after Read, so with a delay of 0 a reply can leave in the same round as its
            // request.
            while (!queue_.empty() && queue_.front().due <= Clock::now()) {
                const Reply& reply = queue_.front();
                sendto(sender_.Get(), reply.bytes.data(), reply.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&reply.to), sizeof reply.to);
                // Popped whether or not sendto worked, so a reply that cannot be sent is lost and
                // does not hold up the others.
                queue_.pop_front();
            }
        }
    }

    void Read() {
        // Drains the socket: it does not block, so recvfrom fails once nothing is waiting, and
        // that ends the loop.
        for (;;) {
            char buffer[4096];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                recvfrom(listener_.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) return;
            const std::string message(buffer, static_cast<std::size_t>(n));
            if (message.rfind("M-SEARCH * HTTP/1.1\r\n", 0) != 0) continue;
            if (Header(message, "MAN") != "\"ssdp:discover\"") continue;
            // Counted before the target is looked at, so a search for something this device does
            // not offer counts too.
            ++searches_;
            for (const std::string& target : Answering(Header(message, "ST"))) {
                for (std::string& bytes : Replies(target)) {
                    queue_.push_back({std::move(bytes), from, Clock::now() + setting_.replyDelay});
                }
            }
        }
    }

    // The search targets that a request for `target` is answered with, one reply each.
    std::vector<std::string> Answering(const std::string& target) const {
        // With a service type set, "ssdp:all" yields four targets, otherwise three. Any other
        // request must equal one of them exactly; no match means no reply.
        std::vector<std::string> own = {"upnp:rootdevice", device_.udn, device_.deviceType};
        if (!device_.serviceType.empty()) own.push_back(device_.serviceType);
        if (target == "ssdp:all") return own;
        for (const std::string& one : own) {
            if (one == target) return {one};
        }
        return {};
    }

    std::string ReplyText(const std::string& target, const std::string& location, const std::string& extra) const {
        // For the device's own identifier the USN is that alone; otherwise the target is appended,
        // as in "uuid:1::upnp:rootdevice" for a udn of "uuid:1".
        const std::string usn = target == device_.udn ? device_.udn : device_.udn + "::" + target;
        // `extra` goes in front of the closing blank line, so it must be empty or whole header
        // lines that each end in CRLF.
        return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: " + location +
               "\r\nSERVER: Linux/2.6.35 UPnP/1.0 DiXiM/3.0\r\nST: " + target + "\r\nUSN: " + usn + "\r\n" + extra +
               "\r\n";
    }

    std::vector<std::string> Replies(const std::string& target) const {
        switch (setting_.behaviour) {
            case ReplyBehaviour::Normal:
                return {ReplyText(target, location_, "")};
            case ReplyBehaviour::Huge: {
                // The plain reply is measured first to size the padding: at 300 bytes it takes
                // 64700 x's, and the header's name and line end add 13, for 65013 in all.
                const std::string small = ReplyText(target, location_, "");
                return {ReplyText(target, location_,
                                  "X-PADDING: " + std::string(kHugeReplyBytes - small.size(), 'x') + "\r\n")};
            }
            case ReplyBehaviour::Flood: {
                std::vector<std::string> replies;
                for (int n = 0; n < kFloodReplies; ++n) {
                    // Suffixes run from "?0" to "?99". The count is per target, so "ssdp:all"
                    // draws 300 or 400 replies.
                    replies.push_back(ReplyText(target, location_ + "?" + std::to_string(n), ""));
                }
                return replies;
            }
            case ReplyBehaviour::Malformed: {
                const std::string head = "HTTP/1.1 200 OK\r\nST: " + target + "\r\n";
                return {
                    ReplyText(target, location_, "LOCATION: " + location_ + "x\r\n"),      // two places
                    head + "LOCATION: " + location_ + " trailing\r\n\r\n",                 // a space inside
                    head + "LOCATION " + location_ + "\r\n\r\n",                           // no colon
                    head + "LOCATION: " + location_ + std::string(1, '\0') + "z\r\n\r\n",  // a NUL
                    "HTTP/1.1 404 Not Found\r\nLOCATION: " + location_ + "\r\n\r\n",       // not a success
                    "NOTIFY * HTTP/1.1\r\nLOCATION: " + location_ + "\r\n\r\n",            // not a reply
                    std::string("\xff\xfe\x00\r\n:::\r\n\r\n", 10),                        // no HTTP at all
                };
            }
        }
        return {};
    }

    UniqueFd listener_;
    UniqueFd sender_;
    std::string location_;
    DeviceSetting device_;
    SsdpSetting setting_;
    std::deque<Reply> queue_;  // in the order due: every reply has the same delay
    std::atomic<int> searches_{0};
    // Declared last, so destroyed first, while the sockets and the queue still exist.
    ServiceThread service_;
};

SsdpResponder::SsdpResponder(const std::string& address, std::string location, DeviceSetting device,
                             SsdpSetting setting)
    : impl_(std::make_unique<Impl>(address, std::move(location), std::move(device), std::move(setting))) {}
SsdpResponder::~SsdpResponder() = default;

int SsdpResponder::Searches() const { return impl_->Searches(); }

}  // namespace kelvarin::tvsim
