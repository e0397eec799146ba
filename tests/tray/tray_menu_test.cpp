// The tray menu's table with its stable ids, the lines a host draws, and what each kind of tray event does.
#include "core/tray/tray_menu.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using enum MenuEntryId;

// Compares the program's table with a copy written out here, so a changed id, caption or order
// shows up as a failure. Entries are numbered from 1 and separators from 101, which lets either
// group grow without renumbering the other.
TEST(TrayMenu, TableInOrderWithItsFixedIds) {
    struct Row {
        MenuEntryId id;
        uint16_t number;  // what a tray that draws the menu knows the entry by: never changes
        const char* caption;
        bool enabled;
    };
    const Row rows[] = {
        {Title, 1, "Kelvarin", false},
        {Separator1, 101, "-", false},
        {TvOff, 2, "&1 - TV Off", true},
        {Separator2, 102, "-", false},
        {Mute, 3, "&2 - Mute On/Off", true},
        {Separator3, 103, "-", false},
        {VolumeUp, 4, "&3 - Volume Up", true},
        {VolumeDown, 5, "&4 - Volume Down", true},
        {VolumeZero, 6, "&5 - Volume Zero", true},
        {Separator4, 104, "-", false},
        {ChannelModeStatus, 7, "Current Channel Mode: TV", false},
        {ChangeChannelMode, 8, "Change &Channel Mode", true},
        {ChannelUp, 9, "&6 - Channel Up", true},
        {ChannelDown, 10, "&7 - Channel Down", true},
        {ChannelNumber, 11, "&8 - Channel Number...", true},
        {Separator5, 105, "-", false},
        {WebsiteFromClipboard, 12, "&9 - Website from Clipboard", false},
        {VisualRemote, 13, "&0 - Visual Remote", true},
        {Separator6, 106, "-", false},
        {Teletext, 14, "&Teletext", true},
        {Separator7, 107, "-", false},
        {Settings, 15, "&Settings...", true},
        {About, 16, "&About...", true},
        {Separator8, 108, "-", false},
        {Exit, 17, "&Exit", true},
    };
    const auto table = TrayMenuTable();
    // Must stop the test on a mismatch, since the loop indexes rows by the table's size.
    ASSERT_EQ(table.size(), std::size(rows));
    std::set<MenuEntryId> ids;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(table[i].id, rows[i].id);
        EXPECT_EQ(static_cast<uint16_t>(table[i].id), rows[i].number);
        EXPECT_STREQ(table[i].caption, rows[i].caption);
        EXPECT_EQ(table[i].enabled, rows[i].enabled);
        EXPECT_EQ(table[i].enabled, table[i].action.has_value()) << "every enabled entry acts, no other does";
        EXPECT_EQ(table[i].isTitle, i == 0);
        // Compares addresses, not contents: the lookup has to return the entry inside the table
        // itself.
        EXPECT_EQ(FindMenuEntry(rows[i].id), &table[i]);
        EXPECT_TRUE(ids.insert(table[i].id).second) << "an id is used once";
    }
    // The numbers just outside both ranges: 0 and 18 around the entries 1 to 17, 100 and 109
    // around the separators 101 to 108.
    for (const auto unknown : {MenuEntryId{0}, MenuEntryId{18}, MenuEntryId{100}, MenuEntryId{109}}) {
        EXPECT_EQ(FindMenuEntry(unknown), nullptr);
    }
}

TEST(TrayMenu, LinesAreTheTableWithTheChannelModesCaption) {
    // DTV differs from the TV written in the table, so a caption that was not replaced would be
    // noticed.
    const std::vector<MenuLine> lines = TrayMenuLines("Current Channel Mode: DTV");
    const auto table = TrayMenuTable();
    ASSERT_EQ(lines.size(), table.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(table[i].caption);
        // The table marks a separator by the caption "-"; its line has the flag set and an empty
        // caption instead.
        const bool separator = std::string(table[i].caption) == "-";
        EXPECT_EQ(lines[i].id, table[i].id);
        EXPECT_EQ(lines[i].separator, separator);
        EXPECT_EQ(lines[i].caption, separator                          ? ""
                                    : table[i].id == ChannelModeStatus ? "Current Channel Mode: DTV"
                                                                       : table[i].caption);
        EXPECT_EQ(lines[i].enabled, table[i].enabled);
        EXPECT_EQ(lines[i].isTitle, table[i].isTitle);
    }
}

// Follows the mode from the settings file through the program to the menu that the host is asked
// to open.
TEST(TrayMenu, PopupCarriesTheLinesAndTheCurrentMode) {
    Session s;
    s.StartInTray("127.0.0.1", 10002, "DTV");
    s.Run(MenuRequested{MouseButton::Right, {800, 1000}});
    ASSERT_EQ(s.host.menus.size(), 1U);
    const auto& menu = s.host.menus[0];
    EXPECT_EQ(menu.returnTo, std::nullopt) << "a right-click menu opens at the pointer";
    ASSERT_EQ(menu.lines.size(), 25U);
    EXPECT_TRUE(menu.lines[0].isTitle);
    EXPECT_FALSE(menu.lines[0].enabled);
    EXPECT_EQ(menu.lines[0].caption, "Kelvarin");
    EXPECT_TRUE(menu.lines[1].separator);
    EXPECT_EQ(menu.lines[10].caption, "Current Channel Mode: DTV");
    EXPECT_FALSE(menu.lines[10].enabled);
    EXPECT_EQ(menu.lines[24].caption, "&Exit");
}

// Covers the title, the mode's status line, a disabled command and a separator. The scripted host
// reports the choice even so, which leaves it to the program to ignore it.
TEST(TrayMenu, DisabledEntriesCannotBeChosen) {
    for (const MenuEntryId id : {Title, ChannelModeStatus, WebsiteFromClipboard, Separator3}) {
        SCOPED_TRACE(EntryName(id));
        Session s;
        s.StartInTray("127.0.0.1", 10002);
        s.host.log.clear();
        s.host.menuChoices = {id};
        s.Run(MenuRequested{MouseButton::Right, {800, 1000}});
        // The choice's own event is the last line logged, so a command that noted anything
        // afterwards would fail this.
        EXPECT_EQ(s.host.log.back(), "event chose " + EntryName(id) + " from popup") << "nothing ran after the choice";
    }
}

TEST(TrayEvents, WhatEachDoes) {
    struct Case {
        const char* name;
        TrayEvent event;
        bool menuOpens;
        bool restores;
    };
    const Case cases[] = {
        {"left press", MenuRequested{MouseButton::Left, {640, 1050}}, true, false},
        {"right release", MenuRequested{MouseButton::Right, {640, 1050}}, true, false},
        {"double click or activate", RestoreRequested{}, false, true},
        {"a notice's end with none showing", NoticeEnded{NoticeEndReason::Clicked}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so a window restored by one does not carry over into the
        // next.
        Session s;
        s.StartInTray("127.0.0.1", 10002);
        // No menu choice is scripted, so a menu that opens closes again without running a command.
        s.Run(c.event);
        EXPECT_EQ(s.host.menus.size(), c.menuOpens ? 1U : 0U);
        // The window is hidden at the start in the tray, so it is visible afterwards only if the
        // event restored it. The icon is the reverse: it goes as the window comes back.
        EXPECT_EQ(s.host.windowVisible, c.restores);
        EXPECT_EQ(s.app->TrayIconShown(), !c.restores);
        EXPECT_EQ(s.ExitStatus(), -1);
    }
}

TEST(TrayEvents, AStepFromARightClickMenuAfterALeftPressDoesNotReopen) {
    TvSession s;
    // This menu closes without a choice, but the press could still leave its place behind for a
    // re-opening. The right click in Pick must not use it, although Channel Up is a step that
    // re-opens the menu after a left press.
    s.Run(MenuRequested{MouseButton::Left, {10, 20}});
    s.Pick(ChannelUp);
    EXPECT_TRUE(s.host.StartsOf(TimerId::ReopenMenu).empty());
    // One menu for the left press and one for the right click; a re-opening would make a third.
    EXPECT_EQ(s.host.menus.size(), 2U);
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"CHUP    "});
}

}  // namespace
}  // namespace kelvarin::testing
