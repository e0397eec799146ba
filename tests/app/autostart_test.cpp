// The sign-in entry: the check box shows what the host has, a click changes it at once, a failure is
// reported and the box goes back to the truth; Kelvarin.ini never holds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

TEST(Autostart, TheBoxShowsTheHostsEntryAtLoadAndWhenTheWindowComesBack) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session s;
        s.host.autostartEntry = present;
        s.LoadInTray("127.0.0.1", 10002);
        EXPECT_EQ(s.form.chkAutostart, present);
        // Changed from outside (the command line) while the window was in the tray.
        s.host.autostartEntry = !present;
        s.form.mnuRestore_Click();
        EXPECT_EQ(s.form.chkAutostart, !present);
        EXPECT_EQ(std::count(s.host.log.begin(), s.host.log.end(), "control changed chkAutostart"), 2)
            << "read at load and again when the window came back";
    }
}

TEST(Autostart, ClicksWriteAndRemoveTheEntryAtOnce) {
    Session s;
    s.Load();
    s.form.chkAutostart_Click(true);
    EXPECT_TRUE(s.host.autostartEntry);
    EXPECT_TRUE(s.form.chkAutostart);
    s.form.chkAutostart_Click(false);
    EXPECT_FALSE(s.host.autostartEntry);
    EXPECT_FALSE(s.form.chkAutostart);
    EXPECT_TRUE(s.host.messageBoxes.empty());
    EXPECT_EQ(s.host.log.back(), "control changed chkAutostart") << "the box is redrawn from the host's answer";
}

TEST(Autostart, AFailedWriteIsShownAndTheBoxShowsTheRealState) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session s;
        s.host.autostartEntry = present;
        s.host.autostartWritable = false;
        s.Load();
        s.form.chkAutostart_Click(!present);
        ASSERT_EQ(s.host.messageBoxes.size(), 1U);
        EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
        EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Warning);
        EXPECT_EQ(s.form.chkAutostart, present);
        EXPECT_EQ(s.host.log.back(), "control changed chkAutostart");
    }
}

TEST(Autostart, IsNeverWrittenToTheSettingsFile) {
    Session s;
    s.Load();
    s.form.txtTVAddr_Change("10.0.0.7");
    s.form.chkAutostart_Click(true);
    EXPECT_EQ(RunUntilEnd([&] { s.form.cmdExit_Click(); }), 0);
    EXPECT_EQ(s.ReadSettings(), SettingsText("10.0.0.7", "10002", "DTV"));
}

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
        const std::string original = SettingsText("10.0.0.1", "10002", "TV");
        s.WriteSettings(original);
        s.host.commandLine = c.line;
        s.host.autostartEntry = c.before;
        s.host.autostartWritable = c.writable;
        EXPECT_EQ(s.Load(), c.status);
        EXPECT_EQ(s.host.autostartEntry, c.after);
        EXPECT_EQ(s.host.messageBoxes.size(), c.boxes);
        EXPECT_FALSE(s.form.TrayIconShown()) << "it ended without going to the tray";
        EXPECT_FALSE(s.host.windowVisible);
        EXPECT_EQ(s.ReadSettings(), original) << "the switch leaves Kelvarin.ini alone";
    }
}

TEST(Autostart, WithTraySwitchTheProgramGoesOnToTheTray) {
    Session s;
    s.WriteSettings(SettingsText("10.0.0.1", "10002", "TV"));
    s.host.commandLine = "/AUTOSTART=ON /TRAY";
    EXPECT_EQ(s.Load(), -1) << "still running";
    EXPECT_TRUE(s.host.autostartEntry);
    EXPECT_TRUE(s.form.chkAutostart);
    EXPECT_TRUE(s.form.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
