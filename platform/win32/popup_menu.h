// The tray menu as a native popup menu.
#pragma once

#include <vector>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// Pops the items up at the pointer with TrackPopupMenu and the given flags, owned by `owner`;
// returns the index of the chosen item, or -1 when the menu closed without a choice.
int TrackPopupItems(HWND owner, const std::vector<PopupItem>& items, uint32_t flags);

}  // namespace kelvarin::win32
