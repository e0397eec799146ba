// The TV follows the PC: what the host hears of the PC becomes the TV's turn-off or turn-on, as the options say.
// A host may hear one thing from two sources (the session's lock and the screen saver's), and the PC comes back in
// more than one way at once (a wake, then the unlock): an event repeated, or one whose turn-off or turn-on is
// already under way or done since the last of the other kind, does nothing. A sleep or a shutdown is held by the
// host while the options need a turn-off: what waits in the queue is dropped, the turn-off goes out next, and the
// PC is let go as soon as the TV has had its last word, or at kPcHoldMs.
#pragma once

#include <cstdint>
#include <functional>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/follow/turn_on.h"
#include "core/host/follow_pc_options.h"
#include "core/host/loop.h"
#include "core/host/pc_power.h"
#include "core/remote/power_on.h"

namespace kelvarin {

// Well inside logind's InhibitDelayMaxSec (5 s unless set otherwise).
inline constexpr uint32_t kPcHoldMs = 4000;

class PcFollower {
public:
    using Options = std::function<const FollowPcOptions&()>;

    PcFollower(PcPowerHost& pc, EventLoop& loop, CommandQueue& queue, ExchangeSteps& steps, PowerOn& powerOn,
               Options options);

    // The program follows the PC from now on: the host is asked to listen, as far as the options need. Once is
    // enough.
    void Start();
    // The options were chosen anew: the host listens as they now say (asked again only when that changed).
    void OptionsChanged();
    // The program unloads: the PC at hand is let go, and the host stops listening.
    void Unload();

    void EventArrived(PcEvent event);
    // TimerId::PcHold: the bound on holding the PC.
    void HoldDue();
    // TimerId::PcFollow.
    void RetryDue() { turnOn_.RetryDue(); }

    [[nodiscard]] bool Following() const { return following_; }

private:
    enum class Aim { None, Off, On };

    // `holds`: the host holds the PC for this one (a sleep or a shutdown).
    void PcLeaves(bool wanted, bool holds);
    void PcBack(bool wanted, bool woke);
    void TurnOffEnded(uint32_t run);
    void LetGo();
    void Watch(const PcWatch& watch);

    PcPowerHost& pc_;
    EventLoop& loop_;
    CommandQueue& queue_;
    ExchangeSteps& steps_;
    Options options_;
    TurnOn turnOn_;
    bool following_ = false;
    PcWatch watched_;  // what the host was last asked to listen for
    Aim aim_ = Aim::None;
    bool offUnderway_ = false;
    uint32_t offRun_ = 0;  // which turn-off the one in the queue is
    int holds_ = 0;        // sleeps and shutdowns at hand, not let go yet
};

}  // namespace kelvarin
