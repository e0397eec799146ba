// The sign-in entry: the check box shows what the host has, a click changes it at once, a failure is
// reported and the box goes back to the truth; Kelvarin.ini never holds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// Both starting states are run, so a box that merely keeps a fixed value fails one of them.
TEST(Autostart, TheBoxShowsTheHostsEntryAtStartAndWhenTheWindowComesBack) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session s;
        s.host.autostartEntry = present;
        s.StartInTray("127.0.0.1", 10002);
        // Read while the window is still hidden: the app knows the state from its start.
        EXPECT_EQ(s.app->StartAtSignIn(), present);
        // Changed from outside (the command line) while the window was in the tray.
        s.host.autostartEntry = !present;
        s.Run(MenuEntryChosen{MenuEntryId::Settings, MenuSource::TrayDrawn});
        EXPECT_EQ(s.app->StartAtSignIn(), !present);
        // With `present` true the start logs "on" once and the return of the window "off" once;
        // with false it is the other way round. A count of 2 would mean a needless second tick.
        EXPECT_EQ(s.host.Logged(present ? "ticked startAtSignIn on" : "ticked startAtSignIn off"), 1);
        EXPECT_EQ(s.host.Logged(present ? "ticked startAtSignIn off" : "ticked startAtSignIn on"), 1)
            << "read at the start and again when the window came back";
    }
}

// Each click is checked on both sides, the host's entry and the app's own answer, before the next
// one, so that neither can lag behind.
TEST(Autostart, ClicksWriteAndRemoveTheEntryAtOnce) {
    Session s;
    s.Start();
    s.Run([](App& app) { app.StartAtSignInClicked(true); });
    EXPECT_TRUE(s.host.autostartEntry);
    EXPECT_TRUE(s.app->StartAtSignIn());
    EXPECT_EQ(s.host.log.back(), "ticked startAtSignIn on") << "the box is redrawn from the host's answer";
    s.Run([](App& app) { app.StartAtSignInClicked(false); });
    EXPECT_FALSE(s.host.autostartEntry);
    EXPECT_FALSE(s.app->StartAtSignIn());
    EXPECT_TRUE(s.host.messageBoxes.empty());
    EXPECT_EQ(s.host.log.back(), "ticked startAtSignIn off");
}

// The entry can be read but not written here. Adding and removing are both tried, as a click asks
// for the opposite of what is there.
TEST(Autostart, AFailedWriteIsShownAndTheBoxShowsTheRealState) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session s;
        s.host.autostartEntry = present;
        s.host.autostartWritable = false;
        s.Start();
        s.Run([present](App& app) { app.StartAtSignInClicked(!present); });
        ASSERT_EQ(s.host.messageBoxes.size(), 1U);
        EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
        EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Warning);
        EXPECT_EQ(s.app->StartAtSignIn(), present);
        // The last thing logged is a tick back to the old state: with the entry present, the click
        // asks for off and the box ends at on.
        EXPECT_EQ(s.host.log.back(), present ? "ticked startAtSignIn on" : "ticked startAtSignIn off");
    }
}

// The address is edited along with the click, so the file is seen to be written at the exit, with
// the new address and nothing about the sign-in entry.
TEST(Autostart, IsNeverWrittenToTheSettingsFile) {
    Session s;
    s.Start();
    s.Run([](App& app) {
        app.AddressEdited("10.0.0.7");
        app.StartAtSignInClicked(true);
    });
    EXPECT_EQ(s.Run([](App& app) { app.ExitClicked(); }), 0);
    EXPECT_EQ(s.ReadSettings(), SettingsText("10.0.0.7", "10002", "DTV"));
}

// `before` and `after` are the host's entry around the run, `status` is what Start returns, and
// `boxes` counts the messages shown. A refused write and an unknown value both give status 1 and
// one box, and leave the entry as it was.
TEST(Autostart, TheCommandLineSetsItAndEndsWithItsStatus) {
    struct Case {
        const char* line;
        bool writable;
        bool before;
        bool after;
        int status;
        size_t boxes;
    };
    const Case cases[] = {
        {"/AUTOSTART=ON", true, false, true, 0, 0},   {"/autostart=off", true, true, false, 0, 0},
        {"/AUTOSTART=OFF", true, false, false, 0, 0},  // nothing to remove: done already
        {"/AUTOSTART=ON", false, false, false, 1, 1}, {"/AUTOSTART=MAYBE", true, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Session s;
        // Differs from what an exit would save only if the file is rewritten, so it is compared
        // whole at the end.
        const std::string original = SettingsText("10.0.0.1", "10002", "TV");
        s.WriteSettings(original);
        s.host.autostartEntry = c.before;
        s.host.autostartWritable = c.writable;
        EXPECT_EQ(s.Start(c.line), c.status);
        EXPECT_EQ(s.host.autostartEntry, c.after);
        EXPECT_EQ(s.host.messageBoxes.size(), c.boxes);
        EXPECT_TRUE(s.host.tooltips.empty()) << "it ended without going to the tray";
        EXPECT_FALSE(s.host.windowVisible);
        EXPECT_EQ(s.ReadSettings(), original) << "the switch leaves Kelvarin.ini alone";
    }
}

TEST(Autostart, WithTraySwitchTheProgramGoesOnToTheTray) {
    Session s;
    s.WriteSettings(SettingsText("10.0.0.1", "10002", "TV"));
    // -1 stands for no exit status yet, where the switch alone gives 0 or 1.
    EXPECT_EQ(s.Start("/AUTOSTART=ON /TRAY"), -1) << "still running";
    EXPECT_TRUE(s.host.autostartEntry);
    EXPECT_TRUE(s.app->StartAtSignIn());
    EXPECT_TRUE(s.app->TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
