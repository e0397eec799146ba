// The menu opening again where the left press opened it, after a stepping command chosen from it.
#include <gtest/gtest.h>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

const Point kPressedAt{640, 1050};

struct LeftPressLoop : ::testing::Test {
    TvSession s{"TV"};
    // A left press on the icon, and the choices made from the menus it opens, one after another.
    void PressLeft(std::deque<std::optional<MenuEntryId>> choices, Point at = kPressedAt) {
        s.host.menuChoices = std::move(choices);
        s.host.pointer = at;
        s.host.Post(MenuRequested{MouseButton::Left, at});
        s.host.Post([this](App&) { s.host.pointer = Point{5, 5}; });  // the pointer moved away meanwhile
        s.host.RunUntilIdle();
    }
};

TEST_F(LeftPressLoop, AStepOpensTheMenuOnceMoreWithThePointerPutBack) {
    PressLeft({MenuEntryId::ChannelUp});
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu), std::vector<uint32_t>{50}) << "one start, one re-opening";
    ASSERT_EQ(s.host.menus.size(), 2U);
    EXPECT_EQ(s.host.menus[0].returnTo, std::nullopt) << "the first opening is at the pointer";
    EXPECT_EQ(s.host.menus[1].returnTo, kPressedAt);
    EXPECT_EQ(s.host.menus[1].at, kPressedAt);
    EXPECT_EQ(s.host.menus[1].lines.size(), s.host.menus[0].lines.size());
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"CHUP    "});
}

TEST_F(LeftPressLoop, SteppingAgainFromTheReopenedMenuLoopsUntilItClosesWithoutAChoice) {
    s.tv.SetVolume(10);
    PressLeft({MenuEntryId::ChannelUp, MenuEntryId::ChannelUp, MenuEntryId::VolumeUp, std::nullopt});
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu).size(), 3U);
    ASSERT_EQ(s.host.menus.size(), 4U);
    for (std::size_t i = 1; i < s.host.menus.size(); ++i) EXPECT_EQ(s.host.menus[i].returnTo, kPressedAt);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"CHUP    ", "CHUP    ", "VOLM????", "VOLM015 "}));
}

TEST_F(LeftPressLoop, AnEntryThatTakesNoStepEndsTheLoop) {
    for (const MenuEntryId entry : {MenuEntryId::TvOff, MenuEntryId::Mute, MenuEntryId::VolumeZero,
                                    MenuEntryId::Teletext, MenuEntryId::About, MenuEntryId::ChannelNumber}) {
        SCOPED_TRACE(EntryName(entry));
        s.host.timerStarts.clear();
        s.host.menus.clear();
        PressLeft({MenuEntryId::ChannelUp, entry, MenuEntryId::ChannelUp});
        EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu).size(), 1U);
        EXPECT_EQ(s.host.menus.size(), 2U);
        s.host.menuChoices.clear();
    }
}

TEST_F(LeftPressLoop, ARightClickInBetweenEndsIt) {
    // The re-opened menu is closed without a choice; a right click then opens it, and a step follows.
    PressLeft({MenuEntryId::ChannelUp, std::nullopt});
    s.Pick(MenuEntryId::ChannelDown);
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu).size(), 1U);
    EXPECT_EQ(s.host.menus.size(), 3U);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"CHUP    ", "CHDW    "}));
}

TEST_F(LeftPressLoop, TheNextLeftPressSavesItsOwnPlace) {
    PressLeft({std::nullopt});
    PressLeft({MenuEntryId::ChannelDown}, Point{900, 1070});
    ASSERT_EQ(s.host.menus.size(), 3U);
    EXPECT_EQ(s.host.menus[2].returnTo, (Point{900, 1070}));
}

}  // namespace
}  // namespace kelvarin::testing
