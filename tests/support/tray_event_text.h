// A tray event as the hosts' tests compare it: its kind, and for a request of the menu its button and place.
#pragma once

#include <string>

#include "core/tray/tray_events.h"

namespace kelvarin::testing {

std::string TrayEventText(const TrayEvent& event);

}  // namespace kelvarin::testing
