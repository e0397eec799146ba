/*
 * Serves one XML description over HTTP from a single thread that polls a stop descriptor, the
 * listener and its clients. A client's bytes are gathered until the blank line that ends the
 * request head; Begin then picks the answer from the configured behaviour, and Write sends it as
 * the socket takes it. Each connection carries one request and is closed after its answer. Large
 * and endless answers are made piece by piece, so they take little memory. Other threads see only
 * values fixed at construction and two atomic counters.
 */
#include "tools/tvsim/description_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <list>
#include <utility>
#include <vector>

#include "tools/tvsim/service_thread.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

using Clock = std::chrono::steady_clock;

// A client that has sent this many bytes without ending its request head is dropped.
constexpr std::size_t kRequestLimit = 8192;
constexpr std::size_t kHugeBytes = std::size_t{100} * 1024 * 1024;
constexpr std::chrono::milliseconds kDripGap{50};
constexpr std::size_t kChunk = 16 * 1024;

std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// `extra` must be whole header lines, each ending in CR LF, because the next header follows
// directly. An answer without Content-Length ends for the client when the connection closes.
std::string Headers(const std::string& status, const std::string& extra) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n" + extra +
           "Connection: close\r\n\r\n";
}

std::string Ok(const std::string& body) {
    return Headers("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
}

}  // namespace

std::string DescriptionXml(const DeviceSetting& device) {
    std::string services;
    if (!device.serviceType.empty()) {
        services = "<serviceList><service>" + Element("serviceType", device.serviceType) +
                   Element("serviceId", "urn:schemas-sharp-co-jp:serviceId:X_IPcontrol") +
                   Element("controlURL", "control/X_IPcontrol") + Element("eventSubURL", "event/X_IPcontrol") +
                   Element("SCPDURL", "X_IPcontrol.xml") + "</service></serviceList>";
    }
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
           "<specVersion><major>1</major><minor>0</minor></specVersion><device>" +
           Element("deviceType", device.deviceType) + Element("friendlyName", device.friendlyName) +
           Element("manufacturer", device.manufacturer) + Element("modelName", device.modelName) +
           Element("modelNumber", device.modelNumber) + Element("UDN", device.udn) + services + "</device></root>\n";
}

class DescriptionServer::Impl {
public:
    Impl(const std::string& address, uint16_t port, DeviceSetting device, DescriptionSetting setting)
        : listener_(BindTcp(address, port)),
          address_(address),
          port_(LocalPort(listener_.Get())),
          body_(DescriptionXml(device)),
          setting_(std::move(setting)) {
        if (listen(listener_.Get(), SOMAXCONN) != 0) ThrowErrno("listen");
        // Accept calls accept4 until it fails; on a blocking listener the call after the last
        // waiting client would hold up the whole thread.
        fcntl(listener_.Get(), F_SETFL, fcntl(listener_.Get(), F_GETFL) | O_NONBLOCK);
        service_.Start([this] { Run(); });
    }

    // Run uses the other members, so its thread is stopped before they are destroyed.
    ~Impl() { service_.Stop(); }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    uint16_t Port() const { return port_; }
    std::string Url() const { return "http://" + address_ + ":" + std::to_string(port_) + setting_.path; }
    int Requests() const { return requests_.load(); }
    std::size_t BytesSent() const { return sent_.load(); }

private:
    struct Client {
        UniqueFd fd;
        std::string request;
        bool answering = false;
        Clock::time_point due;       // when the next bytes may go
        std::string pending;         // to write
        // SIZE_MAX stands for endless and is never counted down.
        std::size_t streamLeft = 0;  // of the endless or huge answer
    };

    void Run() {
        std::vector<pollfd> fds;
        for (;;) {
            const Clock::time_point now = Clock::now();
            int timeout = -1;
            // Slots 0 and 1 are fixed and the clients follow in list order, which the loop below
            // relies on when it starts at index 2.
            fds.assign({{service_.StopFd(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}});
            for (const Client& client : clients_) {
                // Until its answer is due, a client is polled for no events: its socket would
                // usually be writable, and poll would return at once again and again.
                short events = client.answering ? short{0} : short{POLLIN};
                if (client.answering && client.due <= now) events = POLLOUT;
                if (client.answering && client.due > now) {
                    // Rounded up: 0.4 ms cut down to 0 would make poll return at once and the loop
                    // spin until the time came.
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(client.due - now).count();
                    timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
                }
                fds.push_back({client.fd.Get(), events, 0});
            }
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
            if (fds[0].revents != 0) return;
            std::size_t index = 2;
            // The index moves on for an erased client too, because its slot stays in fds.
            for (auto it = clients_.begin(); it != clients_.end(); ++index) {
                if (Serve(*it, fds[index].revents)) {
                    ++it;
                } else {
                    it = clients_.erase(it);
                }
            }
            // Last, since new clients have no slot in fds and the loop above would read past its
            // end for them.
            if (fds[1].revents != 0) Accept();
        }
    }

    void Accept() {
        for (;;) {
            UniqueFd fd(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (fd.Get() < 0) return;
            clients_.push_back(Client{std::move(fd), {}, false, {}, {}, 0});
        }
    }

    // False when the client is done with.
    bool Serve(Client& client, short revents) {
        if (!client.answering) {
            if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) return true;
            char buffer[2048];
            const ssize_t n = recv(client.fd.Get(), buffer, sizeof buffer, 0);
            if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
            client.request.append(buffer, static_cast<std::size_t>(n));
            if (client.request.find("\r\n\r\n") == std::string::npos) return client.request.size() < kRequestLimit;
            // Counted before the path is checked, so a request answered with 404 counts too.
            ++requests_;
            Begin(client);
            return true;
        }
        if (client.due > Clock::now() || (revents & (POLLOUT | POLLHUP | POLLERR)) == 0) return true;
        if ((revents & (POLLHUP | POLLERR)) != 0) return false;
        return Write(client);
    }

    void Begin(Client& client) {
        client.answering = true;
        client.due = Clock::now();
        // Matches only at the start of the request. The space after the path keeps "GET /ipc/x
        // HTTP/1.1" from matching a path of "/ipc/".
        const bool wanted = client.request.rfind("GET " + setting_.path + " ", 0) == 0;
        if (!wanted) {
            client.pending = Headers("404 Not Found", "Content-Length: 0\r\n");
            return;
        }
        switch (setting_.behaviour) {
            case DescriptionBehaviour::Normal:
                client.pending = Ok(body_);
                break;
            case DescriptionBehaviour::Slow:
                client.pending = Ok(body_);
                client.due += setting_.delay;
                break;
            case DescriptionBehaviour::BrokenXml:
                // Content-Length covers the damaged text, so the HTTP transfer is complete and
                // only the XML is broken.
                client.pending = Ok(body_.substr(0, body_.size() / 2) + "<friendlyName>Half</device");
                break;
            case DescriptionBehaviour::Drip:
                client.pending = Headers("200 OK", "") + body_.substr(0, body_.find("<device>"));
                client.streamLeft = SIZE_MAX;
                break;
            case DescriptionBehaviour::Huge:
                // The open comment takes in the spaces that Write adds, and no "-->" follows
                // before the close.
                client.pending = Headers("200 OK", "") + body_.substr(0, body_.find("<device>")) + "<!--";
                client.streamLeft = kHugeBytes;
                break;
            case DescriptionBehaviour::Redirect:
                client.pending = Headers("302 Found", "Location: " + setting_.redirectTo + "\r\nContent-Length: 0\r\n");
                break;
        }
    }

    // Writes what may go now; false when the answer is complete or the client went away.
    bool Write(Client& client) {
        if (client.pending.empty() && client.streamLeft > 0) {
            const bool drip = client.streamLeft == SIZE_MAX;
            // Huge goes out as 6400 chunks of 16 KiB (104,857,600 / 16,384), Drip as single
            // spaces.
            client.pending.assign(drip ? 1 : std::min(kChunk, client.streamLeft), ' ');
            if (!drip) client.streamLeft -= client.pending.size();
        }
        if (client.pending.empty()) return false;
        const ssize_t n = send(client.fd.Get(), client.pending.data(), client.pending.size(), MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        sent_ += static_cast<std::size_t>(n);
        client.pending.erase(0, static_cast<std::size_t>(n));
        // Only a finished piece starts the wait; the first wait falls between the head of the
        // answer and the first space.
        if (client.pending.empty() && client.streamLeft == SIZE_MAX) client.due = Clock::now() + kDripGap;
        // False makes Run erase the client, and closing its socket marks the end of an answer
        // without a length.
        return !client.pending.empty() || client.streamLeft > 0;
    }

    UniqueFd listener_;
    std::string address_;
    uint16_t port_;
    std::string body_;
    DescriptionSetting setting_;
    std::list<Client> clients_;  // the server's thread only
    std::atomic<int> requests_{0};
    std::atomic<std::size_t> sent_{0};
    ServiceThread service_;
};

DescriptionServer::DescriptionServer(const std::string& address, uint16_t port, DeviceSetting device,
                                     DescriptionSetting setting)
    : impl_(std::make_unique<Impl>(address, port, std::move(device), std::move(setting))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
DescriptionServer::~DescriptionServer() = default;

uint16_t DescriptionServer::Port() const { return impl_->Port(); }
std::string DescriptionServer::Url() const { return impl_->Url(); }
int DescriptionServer::Requests() const { return impl_->Requests(); }
std::size_t DescriptionServer::BytesSent() const { return impl_->BytesSent(); }

}  // namespace kelvarin::tvsim
