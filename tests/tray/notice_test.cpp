// Notices at the tray icon, and the wait for each to end: what follows a notice runs once it has ended,
// or after 30 s when the tray never says so. A TV that refuses the connection gives the notice here, to
// Channel Up chosen from the menu of a left press: the menu's opening again is what follows the notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

// The lines of the log that show the notice's course and the command's going on.
std::vector<std::string> NoticeCourse(const std::vector<std::string>& log) {
    std::vector<std::string> course;
    for (const std::string& line : log) {
        for (const char* kind : {"notice", "event notice", "timer ReopenMenu", "icon"}) {
            // rfind from position 0 is a starts-with test: "event notice ended" does not match
            // "notice" but does match "event notice". The break keeps a line from being added
            // twice.
            if (line.rfind(kind, 0) == 0) {
                course.push_back(line);
                break;
            }
        }
    }
    return course;
}

// Counts starts of the pass timer, the first of which comes with the notice. Signed, so that it
// compares with plain numbers.
long PassesOf(const ScriptedHost& host) { return static_cast<long>(host.StartsOf(TimerId::NoticePass).size()); }

// Starts in the tray with a port that nothing listens on, so Channel Up fails to connect. Clearing
// the log leaves the lines of the test's own events.
struct InTray : ::testing::Test {
    Session s;
    void SetUp() override {
        s.StartInTray("127.0.0.1", tvsim::ClosedPort());
        s.host.log.clear();
    }
    // Queues the press without running the loop, so a test can stop in the middle of the wait.
    // With a single choice scripted, the menu that opens again has none left and closes.
    void PickChannelUp() {
        s.host.menuChoices = {MenuEntryId::ChannelUp};
        s.host.Post(MenuRequested{MouseButton::Left, {640, 1050}});
    }
    // The start of the ReopenMenu timer is the first sign that the command went on after the
    // notice.
    [[nodiscard]] bool Followed() const { return !s.host.StartsOf(TimerId::ReopenMenu).empty(); }
};

TEST_F(InTray, TheNoticeShowsThenTheCommandGoesOnOnceItHasEnded) {
    PickChannelUp();
    s.host.RunUntilIdle();
    ASSERT_EQ(s.host.notices.size(), 1U);
    EXPECT_EQ(s.host.notices[0].title, "Kelvarin :: Error");
    EXPECT_EQ(s.host.notices[0].text, "Error connecting to TV.");
    // Lines starting with "icon" are kept by the filter too, so an icon added or removed along the
    // way would fail this comparison.
    EXPECT_EQ(NoticeCourse(s.host.log),
              (std::vector<std::string>{"notice Kelvarin :: Error: Error connecting to TV.",
                                        "event notice ended timed out", "notice over", "timer ReopenMenu 50"}))
        << "the menu opens again once the notice has ended";
    EXPECT_EQ(s.host.StartsOf(TimerId::NoticePass), std::vector<uint32_t>{500});
    EXPECT_FALSE(s.app->Busy());
    EXPECT_TRUE(s.app->TrayIconShown());
}

TEST_F(InTray, EveryKindOfEndEndsTheWaitAtTheNextPass) {
    for (const NoticeEndReason how :
         {NoticeEndReason::Clicked, NoticeEndReason::Dismissed, NoticeEndReason::TimedOut, NoticeEndReason::Replaced}) {
        SCOPED_TRACE(static_cast<int>(how));
        // All rounds share the fixture's one session. Without these resets the second round would
        // count two passes and two ends.
        s.host.timerStarts.clear();
        s.host.noticeEnds = 0;
        // Posted rather than delivered, so the end arrives as an event of its own after the call
        // that shows the notice has returned.
        s.host.onNotice = [this, how](const Notice&) { s.host.Post(NoticeEnded{how}); };
        PickChannelUp();
        s.host.RunUntilIdle();
        EXPECT_EQ(PassesOf(s.host), 1) << "a notice that ended at once still costs one pass";
        EXPECT_EQ(s.host.noticeEnds, 1) << "the icon is shown as normal again";
        EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu), std::vector<uint32_t>{50});
        EXPECT_FALSE(s.app->Busy());
    }
}

TEST_F(InTray, TheWaitGoesOnUntilTheNoticeEnds) {
    // With no handler nobody reports the notice's end, so the wait lasts until the test posts one.
    s.host.onNotice = nullptr;
    PickChannelUp();
    // Three starts mean that two passes of 500 ms went by without an end and a third is pending.
    ASSERT_TRUE(s.host.RunUntil([&] { return PassesOf(s.host) == 3; }));
    EXPECT_FALSE(Followed()) << "nothing after the notice ran yet";
    // The user presses on the icon and picks the menu's title, which does nothing: the notice stays.
    s.host.Post(MenuRequested{MouseButton::Left, {800, 1000}});
    s.host.Post(MenuEntryChosen{MenuEntryId::Title, MenuSource::ProgramPopup});
    ASSERT_TRUE(s.host.RunUntil([&] { return PassesOf(s.host) == 6; }));
    EXPECT_EQ(s.host.noticeEnds, 0);
    EXPECT_FALSE(s.app->Busy()) << "the wait is the command's own: it holds no other";
    // One menu came from PickChannelUp, the other from the press posted during the wait.
    EXPECT_EQ(s.host.menus.size(), 2U) << "the menu opened during the wait";
    EXPECT_FALSE(Followed());
    s.host.Post(NoticeEnded{NoticeEndReason::Clicked});
    s.host.RunUntilIdle();
    // The sixth pass was already pending when the end arrived, so the wait finishes there and no
    // seventh starts.
    EXPECT_EQ(PassesOf(s.host), 6);
    EXPECT_EQ(s.host.noticeEnds, 1);
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu), std::vector<uint32_t>{50});
}

TEST_F(InTray, ATrayThatNeverReportsTheEndHoldsWhatFollowsAtMost30Seconds) {
    s.host.onNotice = nullptr;
    const double start = s.host.Clock();
    PickChannelUp();
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.noticeEnds == 1; }));
    const double waited = s.host.Clock() - start;
    // Passes come every 500 ms, so 30 s is 60 of them. The upper bound leaves room for one more
    // pass, and the time is read from the host's clock.
    EXPECT_GE(waited, 30.0);
    EXPECT_LE(waited, 30.5);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu), std::vector<uint32_t>{50}) << "then the command went on";
    EXPECT_FALSE(s.app->Busy());
}

TEST_F(InTray, RestoringTheWindowDuringTheWaitEndsIt) {
    // The restore is posted as the notice shows, so it arrives while the first pass is still
    // pending, and that pass finds the wait over.
    s.host.onNotice = [this](const Notice&) { s.host.Post(RestoreRequested{}); };
    PickChannelUp();
    s.host.RunUntilIdle();
    EXPECT_EQ(PassesOf(s.host), 1);
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_FALSE(s.app->TrayIconShown());
    EXPECT_EQ(s.host.noticeEnds, 1);
    EXPECT_FALSE(s.app->Busy());
}

TEST_F(InTray, ATrayThatRestartsLosesTheNoticeAndGetsTheIconBack) {
    s.host.onNotice = [this](const Notice&) { s.host.Post(ShellRestarted{}); };
    PickChannelUp();
    s.host.RunUntilIdle();
    EXPECT_EQ(PassesOf(s.host), 1) << "the lost notice does not hold what follows";
    // The first tooltip dates from the start in the tray and the second from the restart. The
    // comparisons below check that the icon comes back with the same text and as many menu lines.
    ASSERT_EQ(s.host.tooltips.size(), 2U);
    EXPECT_EQ(s.host.tooltips[1], s.host.tooltips[0]);
    EXPECT_EQ(s.host.iconMenus[1].size(), s.host.iconMenus[0].size());
    EXPECT_FALSE(s.app->Busy());
}

TEST_F(InTray, ANoticeTheDesktopCannotShowBecomesAMessageBoxAtOnce) {
    // Set before the command runs, as the choice between notice and message box falls when the
    // error is reported.
    s.host.noticesAvailable = false;
    PickChannelUp();
    s.host.RunUntilIdle();
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].text, "Error connecting to TV.");
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin :: Error");
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Information);
    EXPECT_TRUE(s.host.StartsOf(TimerId::NoticePass).empty()) << "nothing waits for a notice that never showed";
    EXPECT_EQ(s.host.noticeEnds, 0);
    EXPECT_TRUE(s.app->TrayIconShown());
}

TEST(NoticeWithoutIcon, BecomesAMessageBox) {
    // The command line's command runs before the program goes to the tray.
    Session s;
    s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tvsim::ClosedPort()), "TV"));
    // The failed command does not end the program: -1 means that it is still running, now in the
    // tray. The error came while there was no icon to show a notice at, hence the box.
    EXPECT_EQ(s.Start("/CMD=POWR0 /TRAY"), -1);
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].text, "Error connecting to TV.");
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin :: Error");
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Information);
    EXPECT_TRUE(s.host.notices.empty());
    EXPECT_TRUE(s.host.StartsOf(TimerId::NoticePass).empty());
    EXPECT_TRUE(s.app->TrayIconShown()) << "then it went to the tray";
}

}  // namespace
}  // namespace kelvarin::testing
