// The PC's sleep, shutdown and session lock as logind tells them on the system bus, and the "delay" inhibitor
// that holds sleep and shutdown back while the TV is told.
#pragma once

#include <functional>

#include "core/host/pc_power.h"

namespace kelvarin::qt {

class LogindWatch {
public:
    // `heard` gets Sleeping, Woke, ShuttingDown, Locked and Unlocked, from Qt's event loop.
    explicit LogindWatch(std::function<void(PcEvent)> heard);

    // Sleep and shutdown (with the hold) and the session's lock, as `watch` says; the rest of it is not logind's.
    void Watch(const PcWatch& watch);
    // Releases the hold at hand.
    void LetGo();

private:
    std::function<void(PcEvent)> heard_;
};

}  // namespace kelvarin::qt
