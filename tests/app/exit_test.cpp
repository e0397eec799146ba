// The exit: the settings file written whole or not at all, and the unload steps.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

TEST(ExitProgram, WritesTheSixLinesExactly) {
    struct Case {
        const char* name;
        std::string address;
        std::string port;
        bool dtv;
        std::string expected;
    };
    const Case cases[] = {
        {"TV mode", "192.168.1.20", "10002", false,
         "[General]\r\nTVAddress=192.168.1.20\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n"},
        {"DTV mode", "tv.lan", "4660", true,
         "[General]\r\nTVAddress=tv.lan\r\nTVPort=4660\r\n\r\n[State]\r\nChannelMode=DTV\r\n"},
        {"empty fields", "", "", true, "[General]\r\nTVAddress=\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=DTV\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Load();
        s.form.txtTVAddr_Change(c.address);
        s.form.txtTVPort_Change(c.port);
        s.form.ChanModeDTV = c.dtv;
        EXPECT_EQ(RunUntilEnd([&] { s.form.cmdExit_Click(); }), 0);
        EXPECT_EQ(s.ReadSettings(), c.expected);
        EXPECT_EQ(s.folder.Entries(), std::vector<std::string>{kSettingsFileName}) << "no temporary file is left";
    }
}

TEST(ExitProgram, LeavesTheFileAloneWhenSaveIsNotTicked) {
    Session s;
    const std::string original = "odd content, kept as it is\r\n";
    s.WriteSettings(original);
    s.Load();
    s.form.chkSave_Click(false);
    s.form.txtTVAddr_Change("10.9.9.9");
    EXPECT_EQ(RunUntilEnd([&] { s.form.mnuExit_Click(); }), 0);
    EXPECT_EQ(s.ReadSettings(), original);
}

TEST(ExitProgram, KeepsTheOldFileAndSaysSoWhenItCannotWrite) {
    Session s;
    const std::string original = SettingsText("10.0.0.1", "10002", "TV");
    s.WriteSettings(original);
    s.Load();
    // A read-only file is not replaced, by root either.
    std::filesystem::permissions(s.folder.File(kSettingsFileName), std::filesystem::perms::owner_read);
    s.form.txtTVAddr_Change("10.0.0.99");
    const int status = RunUntilEnd([&] { s.form.cmdExit_Click(); });
    EXPECT_EQ(s.ReadSettings(), original);
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
    EXPECT_EQ(status, 1) << "the exit goes on, reporting the failure";
    EXPECT_EQ(s.host.log.back(), "end 1");
    EXPECT_EQ(s.folder.Entries(), std::vector<std::string>{kSettingsFileName});
}

TEST(ExitProgram, UnloadRemovesTheIconAndEnds) {
    Session s;
    s.WriteSettings(SettingsText("10.0.0.1", "10002", "TV"));
    s.Load();
    ASSERT_TRUE(s.form.TrayIconShown());
    EXPECT_EQ(RunUntilEnd([&] { s.form.mnuExit_Click(); }), 0);
    ASSERT_FALSE(s.host.trayCalls.empty());
    EXPECT_EQ(s.host.trayCalls.back().message, NIM_DELETE);
    EXPECT_EQ(s.host.trayCalls.back().record.uID, kTrayIconId);
    EXPECT_EQ(s.host.trayCalls.back().record.hWnd, kTestTrayWindow);
}

TEST(WindowClose, EndsWithoutSaving) {
    Session s;
    const std::string original = SettingsText("10.0.0.1", "", "TV");
    s.WriteSettings(original);
    s.Load();
    s.form.txtTVPort_Change("4660");
    EXPECT_EQ(RunUntilEnd([&] { s.form.Window_Close(); }), 0);
    EXPECT_EQ(s.ReadSettings(), original);
    EXPECT_EQ(s.host.TrayCallsOf(NIM_DELETE).size(), 1U) << "the removal goes out on every unload";
}

}  // namespace
}  // namespace kelvarin::testing
