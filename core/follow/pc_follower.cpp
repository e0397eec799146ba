#include "core/follow/pc_follower.h"

#include <utility>

#include "core/follow/pc_watch_for.h"
#include "core/follow/turn_off.h"

namespace kelvarin {

PcFollower::PcFollower(PcPowerHost& pc, EventLoop& loop, CommandQueue& queue, ExchangeSteps& steps, PowerOn& powerOn,
                       Options options)
    : pc_(pc),
      loop_(loop),
      queue_(queue),
      steps_(steps),
      options_(std::move(options)),
      turnOn_(loop, queue, steps, powerOn) {}

void PcFollower::Start() {
    if (following_) return;
    following_ = true;
    Watch(WatchFor(options_()));
}

void PcFollower::OptionsChanged() {
    if (following_) Watch(WatchFor(options_()));
}

// The host hears of a change only: nothing at all while no option needs the PC heard.
void PcFollower::Watch(const PcWatch& watch) {
    if (watch == watched_) return;
    watched_ = watch;
    pc_.WatchPc(watch);
}

void PcFollower::Unload() {
    if (!following_) return;
    following_ = false;
    turnOn_.Stop();
    ++offRun_;
    LetGo();
    Watch({});
}

void PcFollower::EventArrived(PcEvent event) {
    if (!following_) return;
    const FollowPcOptions& options = options_();
    switch (event) {
        case PcEvent::Sleeping:
            PcLeaves(options.offAtSleep, true);
            return;
        case PcEvent::ShuttingDown:
            PcLeaves(options.offAtShutdown, true);
            return;
        case PcEvent::Locked:
        case PcEvent::ScreenOff:
            PcLeaves(options.offAtLock, false);
            return;
        case PcEvent::Idle:
            PcLeaves(options.offWhenIdle, false);
            return;
        case PcEvent::Woke:
            PcBack(options.onAtWake, true);
            return;
        case PcEvent::Unlocked:
        case PcEvent::ScreenOn:
        case PcEvent::InputAgain:
            PcBack(options.onAtUnlock, false);
            return;
    }
}

void PcFollower::PcLeaves(bool wanted, bool holds) {
    if (holds) ++holds_;
    turnOn_.Stop();
    if (aim_ == Aim::On) aim_ = Aim::None;
    // A turn-off done since the PC was last back is not repeated; one under way serves a lock, but a sleep needs
    // its own, ahead of what waits.
    const bool done = aim_ == Aim::Off && !offUnderway_;
    if (!wanted || done) {
        if (holds) LetGo();
        return;
    }
    if (aim_ == Aim::Off && !holds) return;
    aim_ = Aim::Off;
    offUnderway_ = true;
    const uint32_t run = ++offRun_;
    CommandQueue::Job job = TurnOffJob(
        steps_, options_(), [this, run] { return run == offRun_; }, [this, run] { TurnOffEnded(run); });
    if (holds) {
        loop_.StartTimer(TimerId::PcHold, kPcHoldMs);
        queue_.RunFirst(std::move(job));
        return;
    }
    if (!queue_.Run(std::move(job))) offUnderway_ = false;
}

void PcFollower::PcBack(bool wanted, bool woke) {
    if (aim_ == Aim::Off) {
        aim_ = Aim::None;
        ++offRun_;  // a turn-off still waiting would find the PC back
        offUnderway_ = false;
    }
    if (woke) {
        // The host holds the next sleep anew: letting go now would release that one.
        holds_ = 0;
        loop_.StopTimer(TimerId::PcHold);
    } else {
        LetGo();
    }
    if (!wanted || aim_ == Aim::On) return;
    aim_ = Aim::On;
    turnOn_.Start(options_());
}

void PcFollower::TurnOffEnded(uint32_t run) {
    if (run != offRun_) return;
    offUnderway_ = false;
    LetGo();
}

void PcFollower::HoldDue() { LetGo(); }

void PcFollower::LetGo() {
    loop_.StopTimer(TimerId::PcHold);
    for (; holds_ > 0; --holds_) pc_.LetPcGo();
}

}  // namespace kelvarin
