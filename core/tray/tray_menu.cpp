/*
 * Keeps the tray menu as one constant table and serves it as raw rows, as a single row looked up
 * by id, or as lines ready to show. The order of the rows is the order of the menu. Lines are
 * built anew on each call, so the channel mode text can change while the table stays as it is. The
 * id carried by a line leads back through FindMenuEntry to the row's action, which is how
 * TrayController turns a choice into a step.
 */
#include "core/tray/tray_menu.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvarin {
namespace {

using enum MenuEntryId;
using A = ActionId;

// clang-format off
const std::array<MenuTableEntry, 25> kEntries = {{
    {Title,                "Kelvarin",                    false, std::nullopt, true},
    {Separator1,           "-",                           false, std::nullopt},
    {TvOff,                "&1 - TV Off",                 true,  A::PowerOff},
    {Separator2,           "-",                           false, std::nullopt},
    {Mute,                 "&2 - Mute On/Off",            true,  A::Mute},
    {Separator3,           "-",                           false, std::nullopt},
    {VolumeUp,             "&3 - Volume Up",              true,  A::VolumeUp},
    {VolumeDown,           "&4 - Volume Down",            true,  A::VolumeDown},
    {VolumeZero,           "&5 - Volume Zero",            true,  A::VolumeZero},
    {Separator4,           "-",                           false, std::nullopt},
    {ChannelModeStatus,    "Current Channel Mode: TV",    false, std::nullopt},
    {ChangeChannelMode,    "Change &Channel Mode",        true,  A::ChangeChannelMode},
    {ChannelUp,            "&6 - Channel Up",             true,  A::ChannelUp},
    {ChannelDown,          "&7 - Channel Down",           true,  A::ChannelDown},
    {ChannelNumber,        "&8 - Channel Number...",      true,  A::ChannelNumber},
    {Separator5,           "-",                           false, std::nullopt},
    {WebsiteFromClipboard, "&9 - Website from Clipboard", false, std::nullopt},
    {VisualRemote,         "&0 - Visual Remote",          true,  A::OpenRemote},
    {Separator6,           "-",                           false, std::nullopt},
    {Teletext,             "&Teletext",                   true,  A::Teletext},
    {Separator7,           "-",                           false, std::nullopt},
    {Settings,             "&Settings...",                true,  A::ShowSettings},
    {About,                "&About...",                   true,  A::ShowAbout},
    {Separator8,           "-",                           false, std::nullopt},
    {Exit,                 "&Exit",                       true,  A::Exit},
}};
// clang-format on

bool IsSeparator(const MenuTableEntry& entry) { return std::strcmp(entry.caption, "-") == 0; }

}  // namespace

// The span looks straight into the static table: nothing is copied, and callers have nothing to
// free.
std::span<const MenuTableEntry> TrayMenuTable() { return kEntries; }

const MenuTableEntry* FindMenuEntry(MenuEntryId id) {
    // A linear search that gives the first match, so an id used for two rows would never reach the
    // second one.
    const auto* found = std::find_if(kEntries.begin(), kEntries.end(), [id](const auto& e) { return e.id == id; });
    return found == kEntries.end() ? nullptr : &*found;
}

std::vector<MenuLine> TrayMenuLines(const std::string& channelModeCaption) {
    std::vector<MenuLine> lines;
    lines.reserve(kEntries.size());
    // Each row gives exactly one line, disabled rows and separators included, so the reserved size
    // is exact.
    for (const MenuTableEntry& entry : kEntries) {
        MenuLine line{.id = entry.id, .caption = {}};
        line.separator = IsSeparator(entry);
        // The "-" is only the table's mark for a separator; the line carries the flag and an empty
        // caption instead.
        line.caption = line.separator ? "" : entry.caption;
        // Has to follow the caption taken from the table, since it replaces that row's fixed
        // "Current Channel Mode: TV". The row is found by id, so it may move within the table.
        if (entry.id == ChannelModeStatus) line.caption = channelModeCaption;
        line.enabled = entry.enabled;
        line.isTitle = entry.isTitle;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace kelvarin
