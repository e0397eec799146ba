// The menu re-opening where the left press opened it, after a stepping command.
#include <gtest/gtest.h>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

struct LeftPressLoop : ::testing::Test {
    TvSession s{"TV"};
    void SetUp() override {
        s.host.cursor = {640, 1050};
        s.host.menuChoices = {"mnuChanUp"};
        s.form.picTray_MouseMove(WM_LBUTTONDOWN);
        s.host.cursor = {5, 5};  // the pointer moved away meanwhile
        s.host.log.clear();
    }
};

TEST_F(LeftPressLoop, TickStopsTheTimerMovesThePointerBackAndOpensTheMenu) {
    ASSERT_TRUE(s.host.timerEnabled);
    EXPECT_EQ(s.host.timerStarts, 1);
    EXPECT_TRUE(s.host.FireTimer());
    const std::vector<std::string> expected = {"timer tick", "timer stopped 50", "cursor to 640,1050",
                                               "menu at 640,1050"};
    EXPECT_EQ(s.host.log, expected);
    EXPECT_FALSE(s.host.FireTimer()) << "one start gives exactly one re-opening";
}

TEST_F(LeftPressLoop, SteppingAgainFromTheReopenedMenuLoops) {
    s.host.menuChoices = {"mnuChanUp", "mnuVolUp", ""};
    s.tv.SetVolume(10);
    EXPECT_TRUE(s.host.FireTimer());
    EXPECT_TRUE(s.host.FireTimer());
    EXPECT_TRUE(s.host.FireTimer());
    EXPECT_FALSE(s.host.timerEnabled) << "closing the menu without a choice ends the loop";
    EXPECT_EQ(s.host.timerStarts, 3);
    ASSERT_EQ(s.host.menus.size(), 4U);
    for (const auto& menu : s.host.menus) EXPECT_EQ(menu.pointer.x, 640);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"CHUP    ", "CHUP    ", "VOLM????", "VOLM015 "}));
}

TEST_F(LeftPressLoop, NonSteppingEntryEndsTheLoop) {
    for (const char* entry : {"mnuTVOff", "mnuMute", "mnuVolZero", "mnuTTX", "mnuAbout", "mnuChanNumber"}) {
        SCOPED_TRACE(entry);
        s.host.menuChoices = {"mnuChanUp", entry};
        s.host.FireTimer();
        s.host.FireTimer();
        EXPECT_FALSE(s.host.timerEnabled);
    }
}

TEST_F(LeftPressLoop, RightReleaseInTheMiddleEndsIt) {
    s.host.menuChoices = {"", "mnuChanDown"};
    s.host.FireTimer();
    s.form.picTray_MouseMove(WM_RBUTTONUP);
    EXPECT_FALSE(s.form.LeftClicked);
    EXPECT_FALSE(s.host.timerEnabled);
    EXPECT_EQ(s.host.timerStarts, 1);
}

TEST_F(LeftPressLoop, NextLeftPressSavesTheNewPosition) {
    s.host.menuChoices = {""};
    s.host.FireTimer();
    s.host.cursor = {900, 1070};
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);
    EXPECT_EQ(s.form.OldX, 900);
    EXPECT_EQ(s.form.OldY, 1070);
}

TEST(Nesting, TrayMenuOpensInsideANoticeWaitAndItsActionRunsThere) {
    TvSession s("TV");
    s.host.menuChoices = {"mnuAbout"};
    s.host.onBalloon = [&](const NotifyIconData&) {
        s.host.PostTrayEvent(WM_RBUTTONUP);
        s.host.Post([&] { s.host.PostTrayEvent(NIN_BALLOONTIMEOUT); });
    };
    s.form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    std::vector<std::string> relevant;
    for (const std::string& line : s.host.log) {
        if (line.rfind("tray event", 0) == 0 || line.rfind("chose", 0) == 0 || line.rfind("message box", 0) == 0) {
            relevant.push_back(line.substr(0, 30));
        }
    }
    const std::vector<std::string> expected = {"tray event 517", "chose mnuAbout", "message box About Kelvarin: Ke",
                                               "tray event 1028"};
    EXPECT_EQ(relevant, expected);
}

TEST(Nesting, TickDuringAReplyPauseOpensTheMenuThere) {
    TvSession s("TV");
    s.host.cursor = {640, 1050};
    s.host.menuChoices = {"mnuChanUp", "mnuTVOff"};
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);
    // The tick arrives while another exchange waits for its reply.
    s.host.Post([&] { s.host.FireTimer(); });
    s.form.SendTVCommand("MUTE0");
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"CHUP    ", "MUTE0   ", "POWR0   "}));
}

}  // namespace
}  // namespace kelvarin::testing
