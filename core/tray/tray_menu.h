// The tray menu as one table: order, captions, enabled state and each entry's action.
#pragma once

#include <span>

namespace kelvarin {

class frmMain;

struct MenuEntry {
    const char* name;
    const char* caption;  // "-" for a separator
    bool enabled;
    void (frmMain::*action)();  // none for the disabled entries and separators
    bool isDefault = false;
};

std::span<const MenuEntry> TrayMenuEntries();

}  // namespace kelvarin
