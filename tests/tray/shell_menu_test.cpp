// The tray menu drawn by the tray itself: its lines come from the core, and a choice made there runs the
// entry without re-opening anything.
#include <gtest/gtest.h>

#include "core/tray/tray_menu.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

// Builds the event of a choice made in a menu the tray drew. The source is what sets it apart from
// a choice in the program's own popup, which may open again after a step.
MenuEntryChosen FromTray(MenuEntryId id) { return {id, MenuSource::TrayDrawn}; }

void ExpectSameLines(const std::vector<MenuLine>& got, const std::vector<MenuLine>& expected) {
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from
    // indexing past the end of the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, expected[i].id);
        EXPECT_EQ(got[i].caption, expected[i].caption);
        EXPECT_EQ(got[i].separator, expected[i].separator);
        EXPECT_EQ(got[i].enabled, expected[i].enabled);
        EXPECT_EQ(got[i].isTitle, expected[i].isTitle);
    }
}

TEST(ShellMenu, ItsLinesAreThePopupsAndFollowTheChannelMode) {
    TvSession s{"TV"};
    s.Run(MenuRequested{MouseButton::Right, {800, 1000}});
    ASSERT_EQ(s.host.menus.size(), 1U);
    ASSERT_EQ(s.host.iconMenus.size(), 1U);
    // The same lines reach a host by three ways: handed over with the icon, carried by the popup,
    // and asked for through TrayMenu. All must agree, before and after the mode changes.
    ExpectSameLines(s.host.iconMenus[0], s.host.menus[0].lines);
    ExpectSameLines(s.app->TrayMenu(), s.host.menus[0].lines);
    EXPECT_EQ(ChannelModeLine(s.host.iconMenus[0]), "Current Channel Mode: TV");
    s.Run(FromTray(MenuEntryId::ChangeChannelMode));
    ASSERT_EQ(s.host.menuChanges.size(), 1U) << "a tray that draws the menu is given the new lines";
    EXPECT_EQ(ChannelModeLine(s.host.menuChanges[0]), "Current Channel Mode: DTV");
    ExpectSameLines(s.app->TrayMenu(), s.host.menuChanges[0]);
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"IDTV    "});
}

TEST(ShellMenu, AStepChosenThereAfterALeftPressDoesNotReopen) {
    TvSession s{"TV"};
    s.tv.SetVolume(30);
    // This press saves a place for re-opening, which a later step from the tray's menu must not
    // use.
    s.Run(MenuRequested{MouseButton::Left, {640, 1050}});  // our own menu first, closed without a choice
    s.host.log.clear();
    for (const MenuEntryId step : {MenuEntryId::VolumeUp, MenuEntryId::VolumeDown, MenuEntryId::ChannelUp,
                                   MenuEntryId::ChannelDown, MenuEntryId::ChangeChannelMode}) {
        SCOPED_TRACE(EntryName(step));
        s.Run(FromTray(step));
    }
    EXPECT_TRUE(s.host.StartsOf(TimerId::ReopenMenu).empty());
    EXPECT_EQ(s.host.menus.size(), 1U) << "the program cannot open a menu the tray draws";
    // Each volume step asks for the level first and then sets it 5 away: 30 gives 35, and 35 gives
    // 30 again.
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM035 ", "VOLM????", "VOLM030 ", "CHUP    ",
                                                         "CHDW    ", "IDTV    "}));
}

TEST(ShellMenu, LinesThatDoNothingAndUnknownIdsDoNothing) {
    TvSession s{"TV"};
    // The last four ids name no entry: 0, 18 and 100 lie just outside the ranges in use, 1 to 17
    // and 101 to 108, and 65535 is the largest a uint16_t holds.
    for (const auto id :
         {MenuEntryId::Title, MenuEntryId::Separator1, MenuEntryId::Separator8, MenuEntryId::ChannelModeStatus,
          MenuEntryId::WebsiteFromClipboard, MenuEntryId{0}, MenuEntryId{18}, MenuEntryId{100}, MenuEntryId{65535}}) {
        SCOPED_TRACE(EntryName(id));
        // Emptied for each id, so the event's own line must be the whole log.
        s.host.log.clear();
        s.Run(FromTray(id));
        EXPECT_EQ(s.host.log, std::vector<std::string>{"event chose " + EntryName(id) + " from tray"})
            << "nothing was asked of the host";
    }
    EXPECT_TRUE(s.tv.Received().empty());
    // A working entry comes last, to show that choices from the tray do arrive and that the
    // silence above is not a broken route.
    s.Run(FromTray(MenuEntryId::Settings));
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_FALSE(s.app->TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
