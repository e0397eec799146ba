// What the PC does that the TV may follow, as a host hears it from the system, and what the core asks of the
// host so that it hears it. Heard events come back as App::PcEventArrived, from the host's event loop.
#pragma once

#include <cstdint>

namespace kelvarin {

enum class PcEvent : uint8_t {
    Sleeping,      // about to sleep or hibernate
    Woke,          // back from sleep or hibernation
    ShuttingDown,  // about to shut down or restart
    Locked,        // the session locked (or its screen saver came on)
    Unlocked,
    ScreenOff,  // the screen blanked or turned off
    ScreenOn,
    Idle,        // no input for the minutes asked for
    InputAgain,  // input again after Idle
};

// What the core wants to hear. A host listens only for what is asked, and polls nothing for what is not.
struct PcWatch {
    bool sleep = false;        // Sleeping and Woke
    bool shutdown = false;     // ShuttingDown
    bool lock = false;         // Locked and Unlocked
    bool screen = false;       // ScreenOff and ScreenOn
    uint32_t idleMinutes = 0;  // Idle, then InputAgain; 0: not asked
    // Sleep and shutdown, where watched, are held back from now on (and again after each wake) until the core
    // lets the one at hand go with LetPcGo.
    bool holdSleep = false;
    friend bool operator==(const PcWatch&, const PcWatch&) = default;
};

class PcPowerHost {
public:
    // Listens as `watch` says from now on; an empty watch stops all listening and releases every hold.
    virtual void WatchPc(const PcWatch& watch) = 0;
    // The TV has had its last word for the sleep or shutdown at hand (or the core's bound has passed): the PC
    // may go on. Without a hold at hand it does nothing.
    virtual void LetPcGo() = 0;

protected:
    ~PcPowerHost() = default;
};

}  // namespace kelvarin
