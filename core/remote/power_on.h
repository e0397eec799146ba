// Turning the TV on: POWR1. A TV in standby that does not answer (it refuses the connection, or says nothing)
// gets the Wake-on-LAN magic packet at its hardware address, to the broadcast address and its own, and then up
// to kWakeWaitSeconds to take a connection, looked for on a timer without waiting in between; then POWR1 again.
// A TV that still does not answer gets the user told what to set on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/commands/command_queue.h"
#include "core/host/loop.h"
#include "core/link/tcp.h"
#include "core/link/tv_link.h"
#include "core/remote/remote_settings.h"
#include "core/tray/notices.h"

namespace kelvarin {

inline constexpr double kWakeWaitSeconds = 10.0;
inline constexpr uint32_t kWakeProbeMs = 500;
inline constexpr const char* kPowerOnAdvice =
    "Your TV did not answer. To turn it on over the network, turn it on once with its remote and use \"Allow "
    "turning on over the network\" in Kelvarin.";

class PowerOn {
public:
    PowerOn(Loop& loop, TvLink& link, Notices& notices, RemoteSettings& remote, TvLink::Endpoint endpoint);

    // The whole of it, as one command of the queue.
    [[nodiscard]] CommandQueue::Job Job();
    // TimerId::WakeWait: the next look for the TV's connection.
    void ProbeDue();
    // The program unloads.
    void Close();

private:
    void FirstAnswer(const std::string& reply);
    void WakeUp();
    void StartProbe();
    void Connected();
    void GiveUp();
    void Finish();
    void CloseProbe();

    Loop& loop_;
    TvLink& link_;
    Notices& notices_;
    RemoteSettings& remote_;
    TvLink::Endpoint endpoint_;
    CommandQueue::Done done_;
    std::string address_;
    uint16_t port_ = 0;
    double deadline_ = 0;
    tcp::SocketHandle probe_ = 0;
};

}  // namespace kelvarin
