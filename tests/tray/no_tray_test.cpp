// A desktop without a notification area: the icon cannot be added, so the window stays and says why.
#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

struct NoTray : ::testing::Test {
    Session s;
    void SetUp() override { s.host.trayAvailable = false; }
    void ExpectTold(std::size_t times) const {
        ASSERT_EQ(s.host.messageBoxes.size(), times);
        for (const auto& box : s.host.messageBoxes) {
            EXPECT_EQ(box.title, "Kelvarin :: Warning");
            EXPECT_NE(box.text.find("no notification area"), std::string::npos) << box.text;
            EXPECT_EQ(box.icon, BoxIcon::Warning);
        }
    }
};

TEST_F(NoTray, ApplyLeavesTheWindowUpAndSaysWhyOnceEachTime) {
    s.Load();
    s.host.windowState = WindowState::Maximized;
    s.host.log.clear();
    s.form.cmdInit_Click();
    const std::vector<std::string> expected = {"window state minimized", "tray NIM_ADD flags 7",
                                               "window state maximized", "window shown"};
    ASSERT_EQ(s.host.log.size(), 5U);
    EXPECT_EQ(std::vector<std::string>(s.host.log.begin(), s.host.log.begin() + 4), expected);
    EXPECT_EQ(s.host.log[4].rfind("message box Kelvarin :: Warning: ", 0), 0U) << s.host.log[4];
    EXPECT_FALSE(s.form.TrayIconShown());
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_TRUE(s.host.taskbarButtonVisible);
    ExpectTold(1);
    s.form.cmdInit_Click();
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_FALSE(s.form.TrayIconShown());
    ExpectTold(2);  // one message for each attempt: a button that seems to do nothing looks broken
}

TEST_F(NoTray, StartWithSettingsShowsTheWindowAndTheReasonOnce) {
    s.WriteSettings(SettingsText("127.0.0.1", "10002", "TV"));
    EXPECT_EQ(s.Load(), -1);
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_EQ(s.host.windowState, WindowState::Normal);
    ExpectTold(1);
    EXPECT_EQ(s.host.TrayCallsOf(NIM_SETVERSION).size(), 0U);
}

TEST_F(NoTray, AfterwardsNoticesAreBoxesAndAShellRestartAddsNothing) {
    s.Load();
    s.form.cmdInit_Click();
    s.host.trayCalls.clear();
    s.form.Shell_Restarted();
    EXPECT_TRUE(s.host.trayCalls.empty()) << "a tray that turns up later does not take the icon by itself";
    s.form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    EXPECT_EQ(s.host.messageBoxes.back().text, "Error connecting to TV.");
    EXPECT_TRUE(s.host.sleeps.empty());
    s.host.trayAvailable = true;
    s.form.cmdInit_Click();
    EXPECT_TRUE(s.form.TrayIconShown()) << "the next Apply finds the tray that appeared";
    EXPECT_FALSE(s.host.windowVisible);
}

}  // namespace
}  // namespace kelvarin::testing
