// The tray menu as a native popup menu.
#pragma once

#include <optional>
#include <vector>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// Pops the lines up at the pointer, centred on it, owned by `owner`, the title as the menu's default (bold)
// entry; gives the chosen entry, none when the menu closed without a choice.
std::optional<MenuEntryId> TrackTrayMenu(HWND owner, const std::vector<MenuLine>& lines);

}  // namespace kelvarin::win32
