// Balloon notices and the wait that blocks their caller until the balloon has closed.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "tests/tray/record_bytes.h"

namespace kelvarin::testing {
namespace {

struct InTray : ::testing::Test {
    Session s;
    void SetUp() override {
        s.Load();
        s.form.cmdInit_Click();
        s.host.log.clear();
        s.host.trayCalls.clear();
    }
};

TEST_F(InTray, NoticeRefreshesTheIconThenShowsTheBalloon) {
    s.form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    ASSERT_GE(s.host.trayCalls.size(), 3U);
    const RecordBytes& refresh = s.host.trayCalls[0].bytes;
    EXPECT_EQ(s.host.trayCalls[0].message, NIM_MODIFY);
    EXPECT_EQ(U32At(refresh, 12), 3U);
    EXPECT_EQ(U32At(refresh, 20), kTestIcon);
    const RecordBytes& balloon = s.host.trayCalls[1].bytes;
    EXPECT_EQ(s.host.trayCalls[1].message, NIM_MODIFY);
    EXPECT_EQ(U32At(balloon, 12), 16U);
    EXPECT_EQ(TextAt(balloon, 160, 256), "Error connecting to TV.");
    EXPECT_EQ(TextAt(balloon, 420, 64), "Kelvarin :: Error");
    EXPECT_EQ(U32At(balloon, 416), 900000U);
    EXPECT_EQ(U32At(balloon, 484), 1U);
    EXPECT_FALSE(s.form.BalloonOpen);
}

TEST_F(InTray, EveryBalloonEndEndsTheWaitAndRestoresTheIcon) {
    for (const uint32_t event : {NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK}) {
        SCOPED_TRACE(event);
        s.host.trayCalls.clear();
        s.host.sleeps.clear();
        s.host.onBalloon = [&](const NotifyIconData&) { s.host.PostTrayEvent(event); };
        s.form.ShowNoticeAndWait("text", "Kelvarin :: Warning");
        EXPECT_FALSE(s.form.BalloonOpen);
        EXPECT_EQ(s.host.sleeps, std::vector<uint32_t>{500}) << "a balloon closed at once still costs one pass";
        ASSERT_EQ(s.host.trayCalls.size(), 3U);
        const auto& after = s.host.trayCalls[2];
        EXPECT_EQ(after.message, NIM_MODIFY);
        EXPECT_EQ(after.record.uFlags, 3U);
        EXPECT_EQ(after.record.hIcon, kTestIcon);
    }
}

TEST_F(InTray, OtherEventsLeaveTheBalloonOpen) {
    for (const uint32_t event : {512U, 1026U, 514U, 1030U}) {
        SCOPED_TRACE(event);
        s.form.BalloonOpen = true;
        s.form.picTray_MouseMove(event);
        EXPECT_TRUE(s.form.BalloonOpen);
    }
}

TEST_F(InTray, TheWaitGoesOnUntilTheBalloonCloses) {
    // The shell reports the end only after a few passes.
    s.host.onBalloon = [&](const NotifyIconData&) {
        s.host.Post([&] { s.host.Post([&] { s.host.PostTrayEvent(NIN_BALLOONUSERCLICK); }); });
    };
    s.form.ShowNoticeAndWait("text", "Kelvarin :: Error");
    EXPECT_EQ(s.host.sleeps.size(), 3U);
}

TEST_F(InTray, AShellThatNeverReportsTheEndHoldsTheCallerAtMost30Seconds) {
    s.host.onBalloon = nullptr;
    s.form.ShowNoticeAndWait("text", "Kelvarin :: Error");
    EXPECT_FALSE(s.form.BalloonOpen);
    EXPECT_GE(s.host.VirtualSecondsSlept(), 30.0);
    EXPECT_LE(s.host.VirtualSecondsSlept(), 30.5);
    EXPECT_EQ(s.host.trayCalls.back().record.uFlags, 3U) << "the icon is restored as after a timeout";
}

TEST_F(InTray, RestoringTheWindowDuringTheWaitEndsIt) {
    s.host.onBalloon = [&](const NotifyIconData&) { s.host.PostTrayEvent(WM_LBUTTONDBLCLK); };
    s.form.ShowNoticeAndWait("text", "Kelvarin :: Error");
    EXPECT_FALSE(s.form.BalloonOpen);
    EXPECT_EQ(s.host.sleeps.size(), 1U);
    EXPECT_TRUE(s.host.windowVisible);
}

TEST_F(InTray, NestedNoticesEndTogether) {
    // A second notice raised inside the first one's wait: one closing ends both.
    int balloons = 0;
    s.host.onBalloon = [&](const NotifyIconData&) {
        if (++balloons == 1) {
            s.host.Post([&] { s.form.ShowNoticeAndWait("inner", "Kelvarin :: Warning"); });
        } else {
            s.host.PostTrayEvent(NIN_BALLOONTIMEOUT);
        }
    };
    s.form.ShowNoticeAndWait("outer", "Kelvarin :: Error");
    EXPECT_EQ(balloons, 2);
    EXPECT_FALSE(s.form.BalloonOpen);
    EXPECT_EQ(s.host.sleeps.size(), 2U);
}

TEST_F(InTray, ABalloonTheShellCannotShowBecomesAMessageBoxAtOnce) {
    s.host.balloonsAvailable = false;
    s.form.ShowNoticeAndWait("Could not retrieve current Volume value from TV.", "Kelvarin :: Error");
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].text, "Could not retrieve current Volume value from TV.");
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin :: Error");
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Information);
    EXPECT_TRUE(s.host.sleeps.empty()) << "nothing waits for a balloon that never showed";
    EXPECT_FALSE(s.form.BalloonOpen);
    EXPECT_TRUE(s.form.TrayIconShown());
}

TEST(NoticeWithoutIcon, BecomesAMessageBox) {
    Session s;
    s.Load();
    ASSERT_FALSE(s.form.TrayIconShown());
    s.form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].text, "Error connecting to TV.");
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin :: Error");
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Information);
    EXPECT_TRUE(s.host.trayCalls.empty());
    EXPECT_TRUE(s.host.sleeps.empty());
    EXPECT_FALSE(s.form.BalloonOpen);
}

}  // namespace
}  // namespace kelvarin::testing
