// The tray menu's lines as a host draws them, each known by its entry's stable id.
#pragma once

#include <cstdint>
#include <string>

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

// One line of the menu as a host draws it.
struct MenuLine {
    MenuEntryId id;
    std::string caption;  // "&" marks the access key; empty for a separator
    bool separator = false;
    bool enabled = true;
    bool isTitle = false;
};

}  // namespace kelvarin
