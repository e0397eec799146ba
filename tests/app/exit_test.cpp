// The exit: the settings file written whole or not at all, and the unload steps.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// The six lines count the blank one between the sections. Comparing the whole text also holds the
// order of the keys and the CR LF line ends.
TEST(ExitProgram, WritesTheSixLinesExactly) {
    struct Case {
        const char* name;
        std::string mode;  // as the settings file had it at the start
        std::string address;
        std::string port;
        std::string expected;
    };
    const Case cases[] = {
        {"TV mode", "TV", "192.168.1.20", "10002",
         "[General]\r\nTVAddress=192.168.1.20\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n"},
        {"DTV mode", "DTV", "tv.lan", "4660",
         "[General]\r\nTVAddress=tv.lan\r\nTVPort=4660\r\n\r\n[State]\r\nChannelMode=DTV\r\n"},
        {"empty fields", "DTV", "", "", "[General]\r\nTVAddress=\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=DTV\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        // The mode is put in through the file because the edits below change only the address and
        // the port.
        s.WriteSettings(SettingsText("", "", c.mode));
        s.Start();
        s.Run([&c](App& app) {
            app.AddressEdited(c.address);
            app.PortEdited(c.port);
        });
        EXPECT_EQ(s.Run([](App& app) { app.ExitClicked(); }), 0);
        EXPECT_EQ(s.ReadSettings(), c.expected);
        // The folder must hold the settings file alone, so a helper file left by the write would
        // fail this.
        EXPECT_EQ(s.folder.Entries(), std::vector<std::string>{kSettingsFileName}) << "no temporary file is left";
    }
}

// The content is no valid settings text, so any rewrite, even one with unchanged values, would
// show.
TEST(ExitProgram, LeavesTheFileAloneWhenSaveIsNotTicked) {
    Session s;
    const std::string original = "odd content, kept as it is\r\n";
    s.WriteSettings(original);
    s.Start();
    s.Run([](App& app) {
        app.SaveSettingsClicked(false);
        app.AddressEdited("10.9.9.9");
    });
    EXPECT_FALSE(s.app->SaveSettings());
    // Leaves by the menu entry, where the test above uses the Exit click.
    EXPECT_EQ(s.Run(MenuEntryChosen{MenuEntryId::Exit, MenuSource::TrayDrawn}), 0);
    EXPECT_EQ(s.ReadSettings(), original);
}

TEST(ExitProgram, KeepsTheOldFileAndSaysSoWhenItCannotWrite) {
    Session s;
    const std::string original = SettingsText("10.0.0.1", "10002", "TV");
    s.WriteSettings(original);
    s.Start();
    // A read-only file is not replaced, by root either.
    std::filesystem::permissions(s.folder.File(kSettingsFileName), std::filesystem::perms::owner_read);
    // Gives the exit something new to save, so that an unchanged file below means the write was
    // refused.
    s.Run([](App& app) { app.AddressEdited("10.0.0.99"); });
    // The status is 1 and not 0, and the log's last entry repeats it: a failed save is told but
    // does not keep the program open.
    EXPECT_EQ(s.Run([](App& app) { app.ExitClicked(); }), 1) << "the exit goes on, reporting the failure";
    EXPECT_EQ(s.ReadSettings(), original);
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
    EXPECT_EQ(s.host.log.back(), "end 1");
    EXPECT_EQ(s.folder.Entries(), std::vector<std::string>{kSettingsFileName});
}

TEST(ExitProgram, UnloadRemovesTheIconAndEnds) {
    Session s;
    s.StartInTray("10.0.0.1", 10002);
    ASSERT_TRUE(s.app->TrayIconShown());
    // Drops what the start logged, so the entries below come from the exit.
    s.host.log.clear();
    EXPECT_EQ(s.Run(MenuEntryChosen{MenuEntryId::Exit, MenuSource::ProgramPopup}), 0);
    // Stops the test here if there are fewer than two entries, as end() - 2 below would then point
    // before the start.
    ASSERT_GE(s.host.log.size(), 2U);
    EXPECT_EQ(std::vector<std::string>(s.host.log.end() - 2, s.host.log.end()),
              (std::vector<std::string>{"icon removed", "end 0"}));
}

// Closing the window is not the Exit click: the edited port 4660 is lost and the file keeps its
// empty one, though the status is 0 all the same.
TEST(WindowClose, EndsWithoutSaving) {
    Session s;
    const std::string original = SettingsText("10.0.0.1", "", "TV");
    s.WriteSettings(original);
    s.Start();
    s.Run([](App& app) { app.PortEdited("4660"); });
    EXPECT_EQ(s.Run([](App& app) { app.WindowClosed(); }), 0);
    EXPECT_EQ(s.ReadSettings(), original);
    // Counted although this test never sends the program to the tray.
    EXPECT_EQ(s.host.iconRemovals, 1) << "the removal goes out on every unload";
}

}  // namespace
}  // namespace kelvarin::testing
