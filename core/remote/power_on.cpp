/*
 * Turns the TV on as one job of the command queue: sends POWR1 and, when the answer does not begin
 * with OK, sends wake-up packets, tries TCP connects on a timer until one is taken or the deadline
 * passes, and after a connect sends POWR1 once more. Between ticks the queue's turn is held in
 * done_ and then_, and a set done_ marks a wake-up under way. ProbeDue has to be called on the
 * WakeWait ticks.
 */
#include "core/remote/power_on.h"

#include <optional>
#include <utility>

#include "core/link/frame.h"
#include "core/link/mac_address.h"
#include "core/link/udp.h"

namespace kelvarin {
namespace {

constexpr const char* kPowerOnCommand = "POWR1   ";

// An empty reply, as after a failed connection, counts as not turned on.
bool TurnedOn(const std::string& reply) { return reply.compare(0, 2, "OK") == 0; }

// What follows the power-on goes on in the same turn.
void Finish(const CommandQueue::Done& done, const CommandQueue::Job& then) {
    if (then) {
        then(done);
        return;
    }
    done();
}

}  // namespace

PowerOn::PowerOn(EventLoop& loop, ExchangeSteps& steps, RemoteSettings& remote, TvLink::Endpoint endpoint)
    : loop_(loop), steps_(steps), remote_(remote), endpoint_(std::move(endpoint)) {}

CommandQueue::Job PowerOn::Job(CommandQueue::Job then) {
    // The closure keeps `this`, so the PowerOn has to outlive a queued job.
    return [this, then = std::move(then)](const CommandQueue::Done& done) {
        // Quietly: a TV in standby that refuses is the case this is for, not an error yet.
        steps_.Send(
            kPowerOnCommand, Telling::Quietly, done,
            [this, then](const std::string& reply, const CommandQueue::Done& turn) { FirstAnswer(reply, turn, then); });
    };
}

void PowerOn::FirstAnswer(const std::string& reply, const CommandQueue::Done& done, const CommandQueue::Job& then) {
    if (TurnedOn(reply)) {
        Finish(done, then);
        return;
    }
    done_ = done;
    then_ = then;
    WakeUp();
}

void PowerOn::WakeUp() {
    const TvEndpoint endpoint = endpoint_();
    const std::optional<uint16_t> port = ParsePort(endpoint.port);
    // Where the first POWR1 went: the name is not looked up again.
    address_ = steps_.LastAddress();
    // The port is tested first, so with an unusable one no packet goes out.
    if (!port || !SendWakeUp()) {
        GiveUp(std::exchange(done_, nullptr), std::exchange(then_, nullptr));
        return;
    }
    port_ = *port;
    deadline_ = loop_.Clock() + kWakeWaitSeconds;
    loop_.StartTimer(TimerId::WakeWait, kWakeProbeMs);
}

// True means a MAC is known for the address, not that a datagram went out; the probes find out
// whether the TV woke.
bool PowerOn::SendWakeUp() {
    const std::string address = steps_.LastAddress();
    const std::optional<MacAddress> mac = address.empty() ? std::nullopt : remote_.MacFor(address);
    if (!mac) return false;
    const std::string packet = MagicPacket(*mac);
    const RemoteFileContent& where = remote_.Content();
    udp::SendDatagram(where.wakeBroadcast, where.wakePort, packet);
    if (where.wakeBroadcast != address) udp::SendDatagram(address, where.wakePort, packet);
    return true;
}

// A pending probe is kept for the next tick; a failed one is closed and replaced then. The probe
// is checked before the deadline, so a connect that ends by the last tick still counts.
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
    if (loop_.Clock() >= deadline_) {
        CloseProbe();
        GiveUp(std::exchange(done_, nullptr), std::exchange(then_, nullptr));
        return;
    }
    loop_.StartTimer(TimerId::WakeWait, kWakeProbeMs);
}

void PowerOn::StartProbe() {
    const tcp::SocketHandle socket = tcp::StartConnect(address_, port_);
    // ProbeDue and tcp::Close take 0 for no probe.
    probe_ = socket == -1 ? 0 : socket;
}

void PowerOn::Connected() {
    // The TV takes connections again; the command goes over a link of its own, with the login where one is set.
    CloseProbe();
    const CommandQueue::Done done = std::exchange(done_, nullptr);
    steps_.Send(kPowerOnCommand, Telling::Quietly, done,
                [this, then = std::exchange(then_, nullptr)](const std::string& reply, const CommandQueue::Done& turn) {
                    if (TurnedOn(reply)) {
                        Finish(turn, then);
                        return;
                    }
                    // A second refusal ends in advice rather than another WakeUp, so a job wakes
                    // the TV at most once.
                    GiveUp(turn, then);
                });
}

void PowerOn::GiveUp(const CommandQueue::Done& done, const CommandQueue::Job& then) {
    steps_.Tell(kPowerOnAdvice, kErrorNoticeTitle, done, then);
}

void PowerOn::CloseProbe() { tcp::Close(probe_); }

// Drops the held turn without calling it; a tick that still arrives finds done_ empty and does
// nothing.
void PowerOn::Close() {
    loop_.StopTimer(TimerId::WakeWait);
    CloseProbe();
    done_ = nullptr;
    then_ = nullptr;
}

}  // namespace kelvarin
