// The simulated TV's UPnP device description, served over HTTP as the TVs do; it can be told to misbehave
// for the search's hostile cases.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvarin::tvsim {

// What the description server does with a GET.
enum class DescriptionBehaviour {
    Normal,
    Slow,       // answers after `delay`
    BrokenXml,  // a description cut off in the middle
    Drip,       // one byte every 50 ms, never ending
    Huge,       // 100 MB, no length given
    Redirect,   // 302 to `redirectTo`
};

struct DeviceSetting {
    std::string friendlyName = "AQUOS LE650U";
    std::string manufacturer = "Sharp Corporation";
    std::string modelName = "AQUOS \nLC-60LE650U";  // the TVs put a line break in it
    std::string modelNumber = "1.0W";
    std::string udn = "uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001";
    std::string deviceType = "urn:schemas-sharp-co-jp:device:AquosIPC:1";
    std::string serviceType = "urn:schemas-sharp-co-jp:service:X_IPcontrol:1";  // empty: no service
};

struct DescriptionSetting {
    DescriptionBehaviour behaviour = DescriptionBehaviour::Normal;
    std::chrono::milliseconds delay{1000};
    std::string redirectTo;
    std::string path = "/ipc/";
};

// The description of `device` as the TVs serve it.
std::string DescriptionXml(const DeviceSetting& device);

// An HTTP server for one description on address:port, on a thread of its own.
class DescriptionServer {
public:
    DescriptionServer(const std::string& address, uint16_t port, DeviceSetting device, DescriptionSetting setting);
    ~DescriptionServer();
    DescriptionServer(const DescriptionServer&) = delete;
    DescriptionServer& operator=(const DescriptionServer&) = delete;

    uint16_t Port() const;
    std::string Url() const;
    int Requests() const;           // GETs read whole
    std::size_t BytesSent() const;  // answers' bytes that the sockets took

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelvarin::tvsim
