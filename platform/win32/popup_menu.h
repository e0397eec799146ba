// The tray menu as a native popup menu.
#pragma once

#include <optional>
#include <vector>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

struct TrayMenuClosed {
    std::optional<MenuEntryId> chosen;  // none: closed without a choice
    // The second press of a double click on the icon closed it. The open menu holds the mouse, so that press
    // reached the menu and not the shell, which then reports no double click.
    bool bySecondPress = false;
};

// Pops the lines up at the pointer, centred on it, owned by `owner`, the title as the menu's default (bold)
// entry; returns once it has closed.
TrayMenuClosed TrackTrayMenu(HWND owner, const std::vector<MenuLine>& lines);

// What the shell reports of the icon (the low word of the callback's lParam) that bears on the menu: a left
// press may be the first of a double click; a double click closes the menu without a choice, as the press
// beside the menu would have.
void WatchTrayCallback(UINT event);

}  // namespace kelvarin::win32
