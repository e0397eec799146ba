// What the user chose in "With this PC...": when the TV follows the PC. All off until chosen; kept in
// Kelvarin-remote.ini.
#pragma once

#include <cstdint>

namespace kelvarin {

// What to do at a turn-off when the TV cannot tell which input it shows (it answers ERR to IAVD?).
enum class WhenTvCannotTell : uint8_t { LeaveIt, TurnOffAnyway };

inline constexpr uint32_t kDefaultIdleMinutes = 15;
inline constexpr uint8_t kNoInput = 0;

struct FollowPcOptions {
    bool offAtSleep = false;     // sleeps or hibernates
    bool offAtShutdown = false;  // shuts down or restarts
    bool offAtLock = false;      // locks, or turns the screen off
    bool offWhenIdle = false;    // has had no input for idleMinutes
    uint32_t idleMinutes = kDefaultIdleMinutes;
    bool onAtWake = false;    // wakes
    bool onAtUnlock = false;  // is unlocked, or turns the screen on
    // This PC's input on the TV (IAVD 1..8): switched to after turning the TV on; kNoInput: the TV keeps its own.
    uint8_t pcInput = kNoInput;
    // Turn the TV off only while it shows pcInput.
    bool onlyWhenShowingPc = false;
    WhenTvCannotTell whenTvCannotTell = WhenTvCannotTell::LeaveIt;
    friend bool operator==(const FollowPcOptions&, const FollowPcOptions&) = default;
};

}  // namespace kelvarin
