/*
 * Gives three watches the same listener and passes each its part of a request.
 */
#include "platform/qt/desktop_session_watch.h"

#include <utility>

namespace kelvarin::qt {

// `idle_` is declared last, so both copies are made before the move empties `heard`.
DesktopSessionWatch::DesktopSessionWatch(std::function<void(PcEvent)> heard)
    : screenSaver_(heard), screenPower_(heard), idle_(std::move(heard)) {}

void DesktopSessionWatch::Watch(const PcWatch& watch) {
    screenSaver_.Listen(watch.lock);
    screenPower_.Listen(watch.screen);
    idle_.Listen(watch.idleMinutes);
}

}  // namespace kelvarin::qt
