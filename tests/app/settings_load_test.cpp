// What the start-up makes of the settings file, line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// One settings file as raw text, with the state the program must be in after starting with it. No
// file and an empty file are separate rows because they take different ways through the test,
// though both must end in the same defaults.
struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // none: no settings file
    std::string address;
    std::string port;
    // True is also the fallback: whatever is not exactly "TV" in the mode's place, such as "tv",
    // an empty value or nothing at all, has to give DTV.
    bool dtv;
    // Expected true just where both address and port came out of the file. A port filled in by
    // default does not count.
    bool inTray;
};

// Values count by position: item 2 is the address, item 3 the port, item 6 the mode. In the comma
// row, "TVAddress=a,b" becomes two items, so item 3 is "b", which has no "=", and the port falls
// back to 10002. Item 6 is then "[State]", and the mode falls back to DTV.
const LoadCase kLoadCases[] = {
    {"no file", std::nullopt, "", "10002", true, false},
    {"complete, TV mode", "[General]\r\nTVAddress=10.1.2.3\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n",
     "10.1.2.3", "10002", false, true},
    {"complete, DTV mode", "[General]\r\nTVAddress=tv.lan\r\nTVPort=4660\r\n\r\n[State]\r\nChannelMode=DTV\r\n",
     "tv.lan", "4660", true, true},
    {"mode in lower case", "[General]\r\nTVAddress=a\r\nTVPort=1\r\n\r\n[State]\r\nChannelMode=tv\r\n", "a", "1", true,
     true},
    {"mode empty", "[General]\r\nTVAddress=a\r\nTVPort=1\r\n\r\n[State]\r\nChannelMode=\r\n", "a", "1", true, true},
    {"mode line without =", "[General]\r\nTVAddress=a\r\nTVPort=1\r\n\r\n[State]\r\nChannelModeTV\r\n", "a", "1", true,
     true},
    {"empty fourth line missing shifts the mode away",
     "[General]\r\nTVAddress=a\r\nTVPort=1\r\n[State]\r\nChannelMode=TV\r\n", "a", "1", true, true},
    {"key names are not looked at", "x\r\nHost=192.168.0.9\r\nP=77\r\n\r\n\r\nM=TV\r\n", "192.168.0.9", "77", false,
     true},
    {"second = cuts the value",
     "[General]\r\nTVAddress=1.2.3.4=junk\r\nTVPort=5=6\r\n\r\n[State]\r\nChannelMode=TV=x\r\n", "1.2.3.4", "5", false,
     true},
    {"comma ends an item and shifts the rest",
     "[General]\r\nTVAddress=a,b\r\nTVPort=9\r\n\r\n[State]\r\nChannelMode=TV\r\n", "a", "10002", true, false},
    {"empty address", "[General]\r\nTVAddress=\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n", "", "10002",
     false, false},
    {"address but no port", "[General]\r\nTVAddress=10.0.0.2\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=TV\r\n",
     "10.0.0.2", "10002", false, false},
    {"file ends after the address", "[General]\r\nTVAddress=10.0.0.2\r\n", "10.0.0.2", "10002", true, false},
    {"last line without line end", "[General]\r\nTVAddress=a\r\nTVPort=2\r\n\r\n[State]\r\nChannelMode=TV", "a", "2",
     false, true},
    {"LF line ends", "[General]\nTVAddress=a\nTVPort=2\n\n[State]\nChannelMode=TV\n", "a", "2", false, true},
    {"empty file", "", "", "10002", true, false},
};

TEST(SettingsLoad, FieldsModeAndStartPlaceFollowTheFile) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        Session s;
        if (c.file) s.WriteSettings(*c.file);
        // -1 is what a start returns when the program goes on running; other values are exit
        // statuses.
        ASSERT_EQ(s.Start(), -1) << "the start must not end the program";
        EXPECT_EQ(s.app->Address(), c.address);
        EXPECT_EQ(s.app->Port(), c.port);
        EXPECT_EQ(ChannelModeLine(s.app->TrayMenu()), c.dtv ? "Current Channel Mode: DTV" : "Current Channel Mode: TV");
        EXPECT_EQ(s.app->TrayIconShown(), c.inTray);
        // Tray and window exclude each other: a start that shows the icon must leave the window
        // hidden, and the other way round.
        EXPECT_EQ(s.host.windowVisible, !c.inTray);
        EXPECT_TRUE(s.host.messageBoxes.empty());
        // The window shows what was read; the port's default, when it came, last.
        const auto& log = s.host.log;
        EXPECT_NE(std::find(log.begin(), log.end(), "text address " + c.address), log.end());
        // Searching from the back finds the last text given to the port field, which matters when
        // a default follows the value read. "text port " is 10 characters long, so substr(10)
        // leaves the bare value.
        EXPECT_EQ(std::find_if(log.rbegin(), log.rend(),
                               [](const std::string& line) { return line.rfind("text port ", 0) == 0; })
                      ->substr(10),
                  c.port);
    }
}

TEST(SettingsLoad, WorkingDirectoryIsTheProgramFolderBeforeTheFileIsRead) {
    Session s;
    s.WriteSettings(SettingsText("10.1.2.3", "10002", "TV"));
    s.Start();
    const auto& log = s.host.log;
    const auto folder = std::find(log.begin(), log.end(), "working directory " + s.folder.Path());
    // Without this stop, the distance below would be measured from a line that is not in the log.
    ASSERT_NE(folder, log.end());
    EXPECT_LT(folder - log.begin(), std::find(log.begin(), log.end(), "text address 10.1.2.3") - log.begin());
}

// Guards an order of steps: if the default were filled in first, address and port would both be
// present and the start would choose the tray.
TEST(SettingsLoad, PortDefaultIsSetOnlyAfterTheTrayDecision) {
    // Address but no port: the default fills the field, yet the program must not start in the tray.
    Session s;
    s.WriteSettings(SettingsText("10.0.0.2", "", "TV"));
    s.Start();
    EXPECT_FALSE(s.app->TrayIconShown());
    EXPECT_EQ(s.app->Port(), "10002");
    EXPECT_TRUE(s.host.tooltips.empty()) << "no icon was asked for";
}

}  // namespace
}  // namespace kelvarin::testing
