// How the scripted host's log names what it saw: window states, timers, notices' ends, places, tray
// events and menu entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/tray/tray_events.h"
#include "core/tray/tray_menu.h"

namespace kelvarin::testing {

const char* StateName(WindowState state);
const char* TimerName(TimerId id);
const char* ReasonName(NoticeEndReason how);
std::string PlaceText(const std::optional<Point>& place);
std::string Describe(const TrayEvent& event);
// The caption of a menu entry, for logs and traces; "#<id>" for an id the menu does not hold.
std::string EntryName(MenuEntryId id);
// The caption of the menu's channel mode line ("Current Channel Mode: TV"); "none" without one.
std::string ChannelModeLine(const std::vector<MenuLine>& lines);

}  // namespace kelvarin::testing
