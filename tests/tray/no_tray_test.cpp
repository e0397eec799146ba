// A desktop without a notification area: the icon cannot be added, so the window stays and says why.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

// Takes the tray away before a test starts the program, so that the very first attempt to add the
// icon is refused.
struct NoTray : ::testing::Test {
    Session s;
    void SetUp() override { s.host.trayAvailable = false; }
    void ExpectTold(std::size_t times) const {
        // A failed ASSERT leaves only this helper, not the test that called it; it spares the loop
        // from checking a wrong number of boxes.
        ASSERT_EQ(s.host.messageBoxes.size(), times);
        for (const auto& box : s.host.messageBoxes) {
            EXPECT_EQ(box.title, "Kelvarin :: Warning");
            EXPECT_NE(box.text.find("no notification area"), std::string::npos) << box.text;
            EXPECT_EQ(box.icon, BoxIcon::Warning);
        }
    }
};

TEST_F(NoTray, ApplyLeavesTheWindowUpAndSaysWhyOnceEachTime) {
    s.Start();
    // Maximized rather than the default Normal, so that the log shows the earlier state being put
    // back and not just a fixed one.
    s.host.windowState = WindowState::Maximized;
    s.host.log.clear();
    s.Run([](App& app) { app.ApplyClicked(); });
    const std::vector<std::string> expected = {"window state minimized", "icon refused", "window state maximized",
                                               "window shown"};
    // Four window and icon lines plus the message box. The size is asserted first because the
    // lines below index up to 4.
    ASSERT_EQ(s.host.log.size(), 5U);
    EXPECT_EQ(std::vector<std::string>(s.host.log.begin(), s.host.log.begin() + 4), expected);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // wording to ExpectTold.
    EXPECT_EQ(s.host.log[4].rfind("message box Kelvarin :: Warning: ", 0), 0U) << s.host.log[4];
    EXPECT_FALSE(s.app->TrayIconShown());
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_TRUE(s.host.taskbarButtonVisible);
    ExpectTold(1);
    s.Run([](App& app) { app.ApplyClicked(); });
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_FALSE(s.app->TrayIconShown());
    ExpectTold(2);  // one message for each attempt: a button that seems to do nothing looks broken
}

TEST_F(NoTray, StartWithSettingsShowsTheWindowAndTheReasonOnce) {
    // With settings on disk the program tries for the tray at its start, without a click on Apply.
    s.WriteSettings(SettingsText("127.0.0.1", "10002", "TV"));
    // -1 means that the program is still running and waits for the user.
    EXPECT_EQ(s.Start(), -1);
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_EQ(s.host.windowState, WindowState::Normal);
    ExpectTold(1);
}

TEST_F(NoTray, AfterwardsNoticesAreBoxesAndAShellRestartAddsNothing) {
    // Nothing listens on this port, so the command sent below fails to connect and gives the
    // program something to report.
    s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tvsim::ClosedPort()), "TV"));
    s.Start();
    // Drops the box about the missing tray, so that the only one counted below is the connection
    // error.
    s.host.messageBoxes.clear();
    s.host.log.clear();
    s.Run(ShellRestarted{});
    // The one tooltip comes from the attempt at the start; a second would mean that the restart
    // had tried again.
    EXPECT_EQ(s.host.tooltips.size(), 1U) << "a tray that turns up later does not take the icon by itself";
    // The menu of a tray that draws it itself still reaches the program.
    s.Run(MenuEntryChosen{MenuEntryId::TvOff, MenuSource::TrayDrawn});
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].text, "Error connecting to TV.");
    EXPECT_TRUE(s.host.notices.empty());
    EXPECT_TRUE(s.host.StartsOf(TimerId::NoticePass).empty()) << "nothing waits for a box the user closed";
    // The tray appears only now, after the restart was seen to add nothing, so the icon can come
    // only from this Apply.
    s.host.trayAvailable = true;
    s.Run([](App& app) { app.ApplyClicked(); });
    EXPECT_TRUE(s.app->TrayIconShown()) << "the next Apply finds the tray that appeared";
    EXPECT_FALSE(s.host.windowVisible);
}

}  // namespace
}  // namespace kelvarin::testing
