// The tray on Qt: what adding, removing and notices do to the icon, and the events that come back for clicks
// and for a notice's end, on a StatusNotifierItem tray and on none.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/qt/tray_clicks.h"
#include "platform/qt/tray_shell.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"
#include "tests/support/tray_event_text.h"

namespace kelvarin::qt::testing {
namespace {

using kelvarin::testing::TrayEventText;

// Each case plays its presses on a fresh TrayClicks and compares the events sent, written as text.
// A press counts as the second of a double click only when it is both in time and near enough.
TEST(TrayClicks, PressesDoubleClicksAndRightReleases) {
    // The double-click time is 400 ms and its distance 5 pixels; the last numbers are the presses' time stamps.
    struct Case {
        const char* name;
        std::function<void(TrayClicks&)> user;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"a press asks for the menu at once, at its place",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
         },
         {"left menu at 5,6"}},
        {"a second press in time asks for the window; Qt's double click after it asks nothing more",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // 1399 - 1000 = 399 ms, the last moment still in time.
             c.LeftPress({5, 6}, 1399);
             c.LeftDoubleClick(1399);
         },
         {"left menu at 5,6", "restore"}},
        {"the second press on the open menu, over the icon, asks for the window",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // 100 ms after the first press, so it completes the double click although the menu,
             // not the icon, received it.
             c.LeftPressOverIconOnMenu({5, 6}, 1100);
             c.LeftDoubleClick(1100);
         },
         {"left menu at 5,6", "restore"}},
        {"a press that reaches the menu and then the icon counts once",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             c.LeftPressOverIconOnMenu({5, 6}, 1100);
             // The same time stamp as the line before marks this as the same press delivered
             // again, not a third one.
             c.LeftPress({5, 6}, 1100);
         },
         {"left menu at 5,6", "restore"}},
        {"a second press in time but as far as the double-click distance opens the menu again",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // From x 5 to x 10 is 5 pixels, and the limit itself already counts as too far.
             c.LeftPress({10, 2}, 1100);
         },
         {"left menu at 5,6", "left menu at 10,2"}},
        {"a press once the double-click time is over opens the menu again",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // 1400 - 1000 = 400 ms is out of time, as the limit itself is excluded. The place
             // moved by only 2 pixels, so time alone decides.
             c.LeftPress({7, 8}, 1400);
         },
         {"left menu at 5,6", "left menu at 7,8"}},
        {"a third press in time begins anew",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             c.LeftPress({5, 6}, 1100);
             // The restore used up both earlier presses, so this is a first press again although
             // only 100 ms have passed.
             c.LeftPress({5, 6}, 1200);
         },
         {"left menu at 5,6", "restore", "left menu at 5,6"}},
        {"a press that closed a menu open for long, and one on the icon in time: a double click",
         [](TrayClicks& c) {
             // With no press before it this sends nothing, but it is remembered as a first one, so
             // the press at 9100 completes the pair.
             c.LeftPressOverIconOnMenu({5, 6}, 9000);
             c.LeftPress({5, 6}, 9100);
             c.LeftDoubleClick(9100);
         },
         {"restore"}},
        {"a press that closes the menu out of time does nothing more",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // 1000 ms after the first press; the menu closes by itself, and asking for it here
             // would open it again.
             c.LeftPressOverIconOnMenu({5, 6}, 2000);
         },
         {"left menu at 5,6"}},
        {"Qt's double click on a press taken as a first one: the window too",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // Only one press was seen, yet Qt reports a double click, so the restore has to come
             // from this call.
             c.LeftDoubleClick(1000);
         },
         {"left menu at 5,6", "restore"}},
        {"a right release between two left presses: no double click",
         [](TrayClicks& c) {
             c.LeftPress({5, 6}, 1000);
             // Forgets the press at 1000; without that, the one at 1100 would count as its second
             // and restore the window.
             c.RightRelease({7, 8});
             c.LeftPress({5, 6}, 1100);
         },
         {"left menu at 5,6", "right menu at 7,8", "left menu at 5,6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sent;
        // The list is declared first because the callback writes into it by reference.
        TrayClicks clicks([&sent](const TrayEvent& e) { sent.push_back(TrayEventText(e)); }, 400, 5);
        c.user(clicks);
        EXPECT_EQ(sent, c.sent);
    }
}

const std::vector<MenuLine> kMenu = {{MenuEntryId::Title, "Kelvarin", false, false, true},
                                     {MenuEntryId::Separator1, "", true, false},
                                     {MenuEntryId::TvOff, "&1 - TV Off"}};

// A tray of the StatusNotifierItem kind with a notification service, its events recorded.
struct ShellFixture : ::testing::Test {
    TestPanel panel{true};
    std::vector<std::string> events;
    TrayShell shell{QIcon(QPixmap(16, 16)), [this](const TrayEvent& e) { events.push_back(TrayEventText(e)); }};

    // A fatal failure in a helper leaves only the helper; the test itself goes on.
    void Add() { ASSERT_TRUE(shell.Add("Kelvarin 1.0.0", kMenu)); }
    void Notice() { ASSERT_TRUE(shell.ShowNotice("Kelvarin :: Error", "Error connecting to TV.")); }
    static void Settle() {
        // Runs the loop for 0.2 s, so that a late or second event is in the list before a test
        // checks that there is none.
        RunUntil([] { return false; }, 0.2);
    }
};

TEST_F(ShellFixture, AddAndRemove) {
    // A notice belongs to the icon, so it is refused before Add.
    EXPECT_FALSE(shell.ShowNotice("Kelvarin :: Error", "no icon yet"));
    Add();
    EXPECT_TRUE(shell.IconAdded());
    EXPECT_EQ(shell.TrayKind(), TrayShell::Kind::StatusNotifier);
    EXPECT_FALSE(shell.Icon().isVisible()) << "no second icon of Qt's own";
    EXPECT_EQ(panel.Items(), QStringList{shell.Item().Service()});
    EXPECT_EQ(shell.Item().ToolTip().title, "Kelvarin 1.0.0");
    EXPECT_FALSE(shell.Item().Pixmaps().isEmpty());
    // A second Add is refused and does not replace the icon.
    EXPECT_FALSE(shell.Add("Kelvarin 1.0.0", kMenu)) << "already there";
    shell.Remove();
    EXPECT_FALSE(shell.IconAdded());
    EXPECT_FALSE(shell.Item().Shown());
    // Removing twice is allowed and reports nothing.
    shell.Remove();
    Settle();
    EXPECT_TRUE(events.empty()) << "no notice was showing";
}

TEST_F(ShellFixture, TheNotificationsEndIsReportedOnceAsTheNoticesEnd) {
    struct Case {
        const char* name;
        std::function<void(ShellFixture&)> end;
        // A server's reasons 1 and 2 keep their own events; the others and the loss of the icon
        // are reported as replaced.
        const char* event;
    };
    const Case cases[] = {
        {"expired", [](ShellFixture& f) { f.panel.Close(1); }, "notice timed out"},
        {"dismissed by the user", [](ShellFixture& f) { f.panel.Close(2); }, "notice dismissed"},
        {"clicked", [](ShellFixture& f) { f.panel.Invoke(QStringLiteral("default")); }, "notice clicked"},
        {"closed by a call", [](ShellFixture& f) { f.panel.Close(3); }, "notice replaced"},
        {"closed for no reason given", [](ShellFixture& f) { f.panel.Close(4); }, "notice replaced"},
        {"gone with its icon", [](ShellFixture& f) { f.shell.Remove(); }, "notice replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // One shell serves all the cases: the first has to add the icon, and a case that removed
        // it must not spoil a later one.
        if (!shell.IconAdded()) Add();
        Notice();
        EXPECT_TRUE(shell.NoticeShowing());
        // The 0 at the end shows that the previous case's notification was forgotten, so this one
        // replaces none.
        EXPECT_EQ(panel.Notices().back(), "Kelvarin :: Error|Error connecting to TV.|30000|0");
        c.end(*this);
        ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 5.0));
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_FALSE(shell.NoticeShowing());
        // What follows a click (the server's close), or a second word on a notification already gone.
        panel.Close(2);
        panel.Invoke(QStringLiteral("default"));
        Settle();
        // Whichever of the two comes after the end, the count stays at one.
        EXPECT_EQ(events.size(), 1U);
    }
}

TEST_F(ShellFixture, ANewNoticeReplacesTheOneShowingAndOnlyItsEndCounts) {
    Add();
    Notice();
    const uint first = panel.LastNotice();
    Notice();
    // The second notice carries the first one's id where a new one has 0, so the server swaps the
    // text in place.
    EXPECT_EQ(panel.Notices().back(), QStringLiteral("Kelvarin :: Error|Error connecting to TV.|30000|%1").arg(first));
    panel.Invoke(QStringLiteral("default"));
    ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 5.0));
    Settle();
    // One event in all: being replaced by another notice is not reported as an end.
    EXPECT_EQ(events, std::vector<std::string>{"notice clicked"});
}

TEST_F(ShellFixture, TheIconsRemovalClosesItsNotification) {
    Add();
    Notice();
    // Read before Remove, to compare with the id the shell asks the server to close.
    const uint shown = panel.LastNotice();
    shell.Remove();
    ASSERT_TRUE(RunUntil([this] { return !panel.ClosedByCall().isEmpty(); }, 5.0));
    EXPECT_EQ(panel.ClosedByCall(), QList<uint>{shown});
    Settle();
    EXPECT_EQ(events, std::vector<std::string>{"notice replaced"}) << "the server's own close of it counts no more";
}

// Passes 1500 ms as the shown time in place of the 30000 seen above, so the shell's own limit is
// reached within the test.
TEST(ShellWithAShortNotice, ANoticeNobodyClosesTimesOutAtItsShownTime) {
    TestPanel panel{true};
    std::vector<std::string> events;
    TrayShell shell{QIcon(QPixmap(16, 16)), [&events](const TrayEvent& e) { events.push_back(TrayEventText(e)); },
                    1500};
    ASSERT_TRUE(shell.Add("Kelvarin 1.0.0", kMenu));
    QElapsedTimer shown;
    // Started before the notice, so the time measured cannot fall short of the limit by the cost
    // of the call.
    shown.start();
    ASSERT_TRUE(shell.ShowNotice("Kelvarin :: Error", "Error connecting to TV."));
    ASSERT_TRUE(RunUntil([&events] { return !events.empty(); }, 10.0));
    EXPECT_EQ(events, std::vector<std::string>{"notice timed out"});
    EXPECT_GE(shown.elapsed(), 1500);
    // Reporting the end is not enough: the shell must also ask the server to close the
    // notification.
    EXPECT_TRUE(RunUntil([&panel] { return panel.ClosedByCall().size() == 1; }, 5.0))
        << "the notification is taken away";
}

TEST(ShellWithoutNotifications, RefusesTheNotice) {
    TestPanel panel;  // a tray, but no notification service on the bus
    std::vector<std::string> events;
    TrayShell shell{QIcon(QPixmap(16, 16)), [&events](const TrayEvent& e) { events.push_back(TrayEventText(e)); }};
    ASSERT_TRUE(shell.Add("Kelvarin 1.0.0", kMenu));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(shell.ShowNotice("Kelvarin :: Error", "Error connecting to TV."));
    // The refusal has to come soon, so that the caller can show the message in another way.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(shell.NoticeShowing());
    EXPECT_TRUE(shell.IconAdded()) << "the icon itself is still there";
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(events.empty());
}

// No TestPanel is made here, so there is no tray to take the icon, and a notice has no icon to
// belong to.
TEST(ShellWithoutTray, RefusesTheIcon) {
    TrayShell shell{QIcon(QPixmap(16, 16)), [](const TrayEvent&) {}};
    EXPECT_FALSE(shell.Add("Kelvarin 1.0.0", kMenu));
    EXPECT_FALSE(shell.IconAdded());
    EXPECT_FALSE(shell.Icon().isVisible()) << "no icon waits for a tray that may come";
    EXPECT_FALSE(shell.ShowNotice("Kelvarin :: Error", "Error connecting to TV."));
}

}  // namespace
}  // namespace kelvarin::qt::testing
