// The tray menu as one table: each entry's stable id, caption, enabled state and the action choosing it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/actions/actions.h"
#include "core/host/menu_line.h"

namespace kelvarin {

struct MenuTableEntry {
    MenuEntryId id;
    const char* caption;  // "&" marks the access key; "-" for a separator
    bool enabled;
    std::optional<ActionId> action;  // none for a title, a status line, a separator, an entry without a function
    bool isTitle = false;            // drawn in bold, as the menu's default entry
};

std::span<const MenuTableEntry> TrayMenuTable();
// The entry with that id; null for an id the table does not hold.
const MenuTableEntry* FindMenuEntry(MenuEntryId id);
// The menu's lines, with the channel mode's status line showing `channelModeCaption`.
std::vector<MenuLine> TrayMenuLines(const std::string& channelModeCaption);

}  // namespace kelvarin
