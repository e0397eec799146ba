#include "core/remote/power_on.h"

#include <optional>
#include <utility>

#include "core/link/frame.h"
#include "core/link/udp.h"
#include "core/remote/mac_address.h"

namespace kelvarin {
namespace {

constexpr const char* kPowerOnCommand = "POWR1   ";

bool TurnedOn(const std::string& reply) { return reply.compare(0, 2, "OK") == 0; }

}  // namespace

PowerOn::PowerOn(Platform& host, TvLink& link, Notices& notices, RemoteSettings& remote, TvLink::Endpoint endpoint)
    : host_(host), link_(link), notices_(notices), remote_(remote), endpoint_(std::move(endpoint)) {}

CommandQueue::Job PowerOn::Job() {
    return [this](const CommandQueue::Done& done) {
        done_ = done;
        // Quiet: a TV in standby that refuses is the case this is for, not an error yet.
        link_.Exchange(
            kPowerOnCommand, [this](const std::string& reply) { FirstAnswer(reply); }, ExchangeMode::Quiet);
    };
}

void PowerOn::FirstAnswer(const std::string& reply) {
    if (TurnedOn(reply)) {
        Finish();
        return;
    }
    WakeUp();
}

void PowerOn::WakeUp() {
    const TvEndpoint endpoint = endpoint_();
    const std::optional<uint16_t> port = ParsePort(endpoint.port);
    // Where the first POWR1 went: the name is not looked up again.
    address_ = link_.Address();
    const std::optional<MacAddress> mac = address_.empty() ? std::nullopt : remote_.MacFor(address_);
    if (!port || !mac) {
        GiveUp();
        return;
    }
    port_ = *port;
    const std::string packet = MagicPacket(*mac);
    const RemoteFileContent& where = remote_.Content();
    udp::SendDatagram(where.wakeBroadcast, where.wakePort, packet);
    if (where.wakeBroadcast != address_) udp::SendDatagram(address_, where.wakePort, packet);
    deadline_ = host_.Clock() + kWakeWaitSeconds;
    host_.StartTimer(TimerId::WakeWait, kWakeProbeMs);
}

void PowerOn::ProbeDue() {
    if (!done_) return;
    if (probe_ == 0) StartProbe();
    if (probe_ != 0) {
        const tcp::ConnectProgress progress = tcp::CheckConnect(probe_);
        if (progress == tcp::ConnectProgress::Connected) {
            Connected();
            return;
        }
        if (progress == tcp::ConnectProgress::Failed) CloseProbe();
    }
    if (host_.Clock() >= deadline_) {
        CloseProbe();
        GiveUp();
        return;
    }
    host_.StartTimer(TimerId::WakeWait, kWakeProbeMs);
}

void PowerOn::StartProbe() {
    const tcp::SocketHandle socket = tcp::StartConnect(address_, port_);
    probe_ = socket == -1 ? 0 : socket;
}

void PowerOn::Connected() {
    // The TV takes connections again; the command goes over a link of its own, with the login where one is set.
    CloseProbe();
    link_.Exchange(
        kPowerOnCommand,
        [this](const std::string& reply) {
            if (TurnedOn(reply)) {
                Finish();
                return;
            }
            GiveUp();
        },
        ExchangeMode::Quiet);
}

void PowerOn::GiveUp() {
    notices_.Show(kPowerOnAdvice, "Kelvarin :: Error", [this] { Finish(); });
}

void PowerOn::Finish() {
    CommandQueue::Done done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void PowerOn::CloseProbe() { tcp::Close(probe_); }

void PowerOn::Close() {
    host_.StopTimer(TimerId::WakeWait);
    CloseProbe();
    done_ = nullptr;
}

}  // namespace kelvarin
