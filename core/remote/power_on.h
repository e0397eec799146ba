// Turning the TV on: POWR1. A TV in standby that does not answer (it refuses the connection, or says nothing)
// gets the Wake-on-LAN magic packet at its hardware address, to the broadcast address and its own, and then up
// to kWakeWaitSeconds to take a connection, looked for on a timer without waiting in between; then POWR1 again.
// A TV that still does not answer gets the user told what to set on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/host/loop.h"
#include "core/link/tcp.h"
#include "core/link/tv_link.h"
#include "core/remote/remote_settings.h"

namespace kelvarin {

inline constexpr double kWakeWaitSeconds = 10.0;
inline constexpr uint32_t kWakeProbeMs = 500;
inline constexpr const char* kPowerOnAdvice =
    "Your TV did not answer. To turn it on over the network, turn it on once with its remote and use \"Allow "
    "turning on over the network\" in Kelvarin.";

class PowerOn {
public:
    PowerOn(EventLoop& loop, ExchangeSteps& steps, RemoteSettings& remote, TvLink::Endpoint endpoint);

    // The whole of it, as one command of the queue; `then`, when given, follows it as the rest of the same
    // command (after the advice, once that has ended).
    [[nodiscard]] CommandQueue::Job Job(CommandQueue::Job then = nullptr);
    // The wake-up packet for the TV at the address the last exchange tried; false when there is no hardware
    // address to send it to (or no address).
    bool SendWakeUp();
    // TimerId::WakeWait: the next look for the TV's connection.
    void ProbeDue();
    // The program unloads.
    void Close();

private:
    void FirstAnswer(const std::string& reply, const CommandQueue::Done& done, const CommandQueue::Job& then);
    void WakeUp();
    void StartProbe();
    void Connected();
    void GiveUp(const CommandQueue::Done& done, const CommandQueue::Job& then);
    void CloseProbe();

    EventLoop& loop_;
    ExchangeSteps& steps_;
    RemoteSettings& remote_;
    TvLink::Endpoint endpoint_;
    // While the TV is woken up: the turn, and what follows.
    CommandQueue::Done done_;
    CommandQueue::Job then_;
    std::string address_;
    uint16_t port_ = 0;
    double deadline_ = 0;
    tcp::SocketHandle probe_ = 0;
};

}  // namespace kelvarin
