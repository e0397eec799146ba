/*
 * Holds the tray menu as one constant table and derives from it both the lines to draw and the
 * entry behind a chosen id. The table's order is the order of the menu, and its enabled flag and
 * action decide what a line can do. The caption of the channel mode line is the one part that
 * varies while the program runs; the caller supplies it each time the lines are built.
 */
#include "core/tray/tray_menu.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvarin {
namespace {

using enum MenuEntryId;

// clang-format off
const std::array<MenuTableEntry, 25> kEntries = {{
    {Title,                "Kelvarin",                    false, MenuAction::None, true},
    {Separator1,           "-",                           false, MenuAction::None},
    {TvOff,                "&1 - TV Off",                 true,  MenuAction::TvOff},
    {Separator2,           "-",                           false, MenuAction::None},
    {Mute,                 "&2 - Mute On/Off",            true,  MenuAction::Mute},
    {Separator3,           "-",                           false, MenuAction::None},
    {VolumeUp,             "&3 - Volume Up",              true,  MenuAction::VolumeUp},
    {VolumeDown,           "&4 - Volume Down",            true,  MenuAction::VolumeDown},
    {VolumeZero,           "&5 - Volume Zero",            true,  MenuAction::VolumeZero},
    {Separator4,           "-",                           false, MenuAction::None},
    {ChannelModeStatus,    "Current Channel Mode: TV",    false, MenuAction::None},
    {ChangeChannelMode,    "Change &Channel Mode",        true,  MenuAction::ChangeChannelMode},
    {ChannelUp,            "&6 - Channel Up",             true,  MenuAction::ChannelUp},
    {ChannelDown,          "&7 - Channel Down",           true,  MenuAction::ChannelDown},
    {ChannelNumber,        "&8 - Channel Number...",      true,  MenuAction::ChannelNumber},
    {Separator5,           "-",                           false, MenuAction::None},
    {WebsiteFromClipboard, "&9 - Website from Clipboard", false, MenuAction::None},
    {VisualRemote,         "&0 - Visual Remote",          true,  MenuAction::OpenRemote},
    {Separator6,           "-",                           false, MenuAction::None},
    {Teletext,             "&Teletext",                   true,  MenuAction::Teletext},
    {Separator7,           "-",                           false, MenuAction::None},
    {Settings,             "&Settings...",                true,  MenuAction::ShowSettings},
    {About,                "&About...",                   true,  MenuAction::ShowAbout},
    {Separator8,           "-",                           false, MenuAction::None},
    {Exit,                 "&Exit",                       true,  MenuAction::Exit},
}};
// clang-format on

bool IsSeparator(const MenuTableEntry& entry) { return std::strcmp(entry.caption, "-") == 0; }

}  // namespace

// The span looks straight into the constant table, so it stays valid as long as the program runs
// and nothing is copied.
std::span<const MenuTableEntry> TrayMenuTable() { return kEntries; }

// Searches from the top and returns a pointer into the table, not to be freed; an id without an
// entry gives nullptr, which callers must check for.
const MenuTableEntry* FindMenuEntry(MenuEntryId id) {
    const auto* found = std::find_if(kEntries.begin(), kEntries.end(), [id](const auto& e) { return e.id == id; });
    return found == kEntries.end() ? nullptr : &*found;
}

// Builds a fresh list on each call, one line for each table entry, so a changed channel mode shows
// only in lines made afterwards.
std::vector<MenuLine> TrayMenuLines(const std::string& channelModeCaption) {
    std::vector<MenuLine> lines;
    lines.reserve(kEntries.size());
    for (const MenuTableEntry& entry : kEntries) {
        MenuLine line{.id = entry.id, .caption = {}};
        line.separator = IsSeparator(entry);
        // The "-" in the table is only a marker: such an entry becomes a line with the separator
        // flag set and an empty caption.
        line.caption = line.separator ? "" : entry.caption;
        // Has to follow the general assignment, which would otherwise put the table's fixed
        // "Current Channel Mode: TV" back in place of the caller's text.
        if (entry.id == ChannelModeStatus) line.caption = channelModeCaption;
        line.enabled = entry.enabled;
        line.isTitle = entry.isTitle;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace kelvarin
