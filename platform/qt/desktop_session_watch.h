// What the desktop itself tells of the session: its screen saver or lock screen coming on and off, the screen
// turning off and on, and the user's idle time.
#pragma once

#include <functional>

#include "core/host/pc_power.h"
#include "platform/qt/idle_watch.h"
#include "platform/qt/screen_power_watch.h"
#include "platform/qt/screen_saver_watch.h"

namespace kelvarin::qt {

class DesktopSessionWatch {
public:
    // `heard` gets Locked, Unlocked, ScreenOff, ScreenOn, Idle and InputAgain, from Qt's event loop.
    explicit DesktopSessionWatch(std::function<void(PcEvent)> heard);

    // The lock and the screen as `watch` says, and the idle time when it asks for minutes.
    void Watch(const PcWatch& watch);

private:
    ScreenSaverWatch screenSaver_;
    ScreenPowerWatch screenPower_;
    IdleWatch idle_;
};

}  // namespace kelvarin::qt
