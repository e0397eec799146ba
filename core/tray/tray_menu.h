// The tray menu as one table: each entry's stable id, caption, enabled state and the action choosing it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/actions/actions.h"

namespace kelvarin {

// Fixed numbers, never reused: adding or moving an entry changes no other entry's id (a tray that draws
// the menu knows the entries by them).
enum class MenuEntryId : uint16_t {
    Title = 1,
    TvOff = 2,
    Mute = 3,
    VolumeUp = 4,
    VolumeDown = 5,
    VolumeZero = 6,
    ChannelModeStatus = 7,
    ChangeChannelMode = 8,
    ChannelUp = 9,
    ChannelDown = 10,
    ChannelNumber = 11,
    WebsiteFromClipboard = 12,
    VisualRemote = 13,
    Teletext = 14,
    Settings = 15,
    About = 16,
    Exit = 17,
    Separator1 = 101,
    Separator2 = 102,
    Separator3 = 103,
    Separator4 = 104,
    Separator5 = 105,
    Separator6 = 106,
    Separator7 = 107,
    Separator8 = 108,
};

struct MenuTableEntry {
    MenuEntryId id;
    const char* caption;  // "&" marks the access key; "-" for a separator
    bool enabled;
    std::optional<ActionId> action;  // none for a title, a status line, a separator, an entry without a function
    bool isTitle = false;            // drawn in bold, as the menu's default entry
};

// One line of the menu as a host draws it.
struct MenuLine {
    MenuEntryId id;
    std::string caption;  // "&" marks the access key; empty for a separator
    bool separator = false;
    bool enabled = true;
    bool isTitle = false;
};

std::span<const MenuTableEntry> TrayMenuTable();
// The entry with that id; null for an id the table does not hold.
const MenuTableEntry* FindMenuEntry(MenuEntryId id);
// The menu's lines, with the channel mode's status line showing `channelModeCaption`.
std::vector<MenuLine> TrayMenuLines(const std::string& channelModeCaption);

}  // namespace kelvarin
