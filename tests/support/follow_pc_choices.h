// Options of "With this PC..." that the hosts' dialog tests show and expect back, the same on every host.
#pragma once

#include "core/host/follow_pc_options.h"

namespace kelvarin::testing {

// Every choice made: the minutes at 90, HDMI 3, and a TV that cannot tell turned off anyway.
inline FollowPcOptions AllChosen() {
    FollowPcOptions o;
    o.offAtSleep = o.offAtShutdown = o.offAtLock = o.offWhenIdle = true;
    o.idleMinutes = 90;
    o.onAtWake = o.onAtUnlock = true;
    o.pcInput = 3;
    o.onlyWhenShowingPc = true;
    o.whenTvCannotTell = WhenTvCannotTell::TurnOffAnyway;
    return o;
}

// Every box ticked from none, 45 minutes typed, the PC's input chosen (the list's last line), turned off anyway.
inline FollowPcOptions EveryChoiceMade() {
    FollowPcOptions o = AllChosen();
    o.idleMinutes = 45;
    o.pcInput = 8;
    return o;
}

// AllChosen with "sleeps" and "is unlocked" cleared, and a TV that cannot tell left on.
inline FollowPcOptions SomeCleared() {
    FollowPcOptions o = AllChosen();
    o.offAtSleep = false;
    o.onAtUnlock = false;
    o.whenTvCannotTell = WhenTvCannotTell::LeaveIt;
    return o;
}

}  // namespace kelvarin::testing
