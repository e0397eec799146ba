// What the desktop itself tells of the session: its screen saver or lock screen coming on and off, the screen
// turning off and on, and the user's idle time.
#pragma once

#include <cstdint>
#include <functional>

#include "core/host/pc_power.h"

namespace kelvarin::qt {

class DesktopSessionWatch {
public:
    // `heard` gets Locked, Unlocked, ScreenOff, ScreenOn, Idle and InputAgain, from Qt's event loop.
    explicit DesktopSessionWatch(std::function<void(PcEvent)> heard);

    // The lock and the screen as `watch` says, and the idle time when it asks for minutes.
    void Watch(const PcWatch& watch);

private:
    std::function<void(PcEvent)> heard_;
};

}  // namespace kelvarin::qt
