// The shell's tray callbacks as the core's events.
#pragma once

#include <optional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The event for a callback whose message number is `event` (the low word of lParam), with the pointer where
// it was then; none for the callbacks the program does not answer (moves, the balloon showing, ...).
std::optional<TrayEvent> TrayEventFromCallback(UINT event, Point pointer);

}  // namespace kelvarin::win32
