// Every tray entry against the simulated TV: what the TV received, what the user was shown,
// and whether the menu came back after a left-click menu and after a right-click menu.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const std::string kVolumeNotice = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kInvalidChannel = "Kelvarin Error: Invalid Channel Number for current Channel Mode.";
const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";

tvsim::Options WideVolumeTv() {
    tvsim::Options options;
    options.maxVolume = 100;
    return options;
}

struct Scenario {
    const char* name;
    const char* entry;
    std::string mode;
    std::optional<std::string> volumeReply;  // the TV's answer to the volume query
    std::optional<std::string> typed;  // the channel number entered
    std::vector<std::string> received;
    std::vector<std::string> reports;
    bool reopensAfterLeftClick;
};

// clang-format off
const Scenario kScenarios[] = {
    {"TV off", "mnuTVOff", "TV", {}, {}, {"POWR0   "}, {}, false},
    {"mute", "mnuMute", "TV", {}, {}, {"MUTE0   "}, {}, false},
    {"volume zero", "mnuVolZero", "DTV", {}, {}, {"VOLM000 "}, {}, false},
    {"teletext", "mnuTTX", "TV", {}, {}, {"TEXT1   "}, {}, false},
    {"channel up, TV", "mnuChanUp", "TV", {}, {}, {"CHUP    "}, {}, true},
    {"channel up, DTV", "mnuChanUp", "DTV", {}, {}, {"DTUP    "}, {}, true},
    {"channel down, TV", "mnuChanDown", "TV", {}, {}, {"CHDW    "}, {}, true},
    {"channel down, DTV", "mnuChanDown", "DTV", {}, {}, {"DTDW    "}, {}, true},
    {"mode TV to DTV", "mnuChChanMode", "TV", {}, {}, {"IDTV    "}, {}, true},
    {"mode DTV to TV", "mnuChChanMode", "DTV", {}, {}, {"ITVD    "}, {}, true},
    {"volume up from 25", "mnuVolUp", "TV", "25\r", {}, {"VOLM????", "VOLM030 "}, {}, true},
    {"volume down from 25", "mnuVolDown", "TV", "25\r", {}, {"VOLM????", "VOLM020 "}, {}, true},
    {"volume up from 98", "mnuVolUp", "TV", "98", {}, {"VOLM????", "VOLM100 "}, {}, true},
    {"volume up from 100", "mnuVolUp", "TV", "100\r", {}, {"VOLM????", "VOLM100 "}, {}, true},
    {"volume down from 3", "mnuVolDown", "TV", "3\r", {}, {"VOLM????", "VOLM000 "}, {}, true},
    {"volume down from 0", "mnuVolDown", "TV", "0\r", {}, {"VOLM????", "VOLM000 "}, {}, true},
    {"volume up from 0", "mnuVolUp", "TV", "0\r", {}, {"VOLM????", "VOLM005 "}, {}, true},
    {"volume down from 100", "mnuVolDown", "TV", "100\r", {}, {"VOLM????", "VOLM095 "}, {}, true},
    {"volume reply 101", "mnuVolUp", "TV", "101\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply -1", "mnuVolDown", "TV", "-1\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply beyond 16 bits", "mnuVolUp", "TV", "40000\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply empty", "mnuVolUp", "TV", "", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply ERR", "mnuVolUp", "TV", "ERR\r", {}, {"VOLM????"}, {kUnsupported, kVolumeNotice}, false},
    {"volume reply text", "mnuVolDown", "TV", "OK\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"channel 7, TV", "mnuChanNumber", "TV", {}, "7", {"DCCH07  "}, {}, false},
    {"channel 99, TV", "mnuChanNumber", "TV", {}, "99", {"DCCH99  "}, {}, false},
    {"channel blank 7, TV", "mnuChanNumber", "TV", {}, " 7", {"DCCH07  "}, {}, false},
    {"channel 100, TV", "mnuChanNumber", "TV", {}, "100", {}, {kInvalidChannel}, false},
    {"channel ab, TV", "mnuChanNumber", "TV", {}, "ab", {}, {kInvalidChannel}, false},
    {"channel -5, TV", "mnuChanNumber", "TV", {}, "-5", {}, {kInvalidChannel}, false},
    {"channel -1, TV", "mnuChanNumber", "TV", {}, "-1", {}, {kInvalidChannel}, false},
    {"channel 12345, TV", "mnuChanNumber", "TV", {}, "12345", {}, {kInvalidChannel}, false},
    {"channel empty, TV", "mnuChanNumber", "TV", {}, "", {}, {}, false},
    {"channel cancelled, TV", "mnuChanNumber", "TV", {}, {}, {}, {}, false},
    {"channel 7, DTV", "mnuChanNumber", "DTV", {}, "7", {"DTVD0007"}, {}, false},
    {"channel 1234, DTV", "mnuChanNumber", "DTV", {}, "1234", {"DTVD1234"}, {}, false},
    {"channel 100, DTV", "mnuChanNumber", "DTV", {}, "100", {"DTVD0100"}, {}, false},
    {"channel 12345, DTV", "mnuChanNumber", "DTV", {}, "12345", {}, {kInvalidChannel}, false},
    {"channel ab, DTV", "mnuChanNumber", "DTV", {}, "ab", {}, {kInvalidChannel}, false},
    {"channel -5, DTV", "mnuChanNumber", "DTV", {}, "-5", {}, {kInvalidChannel}, false},
    {"channel -1, DTV", "mnuChanNumber", "DTV", {}, "-1", {}, {kInvalidChannel}, false},
    {"channel empty, DTV", "mnuChanNumber", "DTV", {}, "", {}, {}, false},
};
// clang-format on

TEST(RemoteCommands, EveryEntryAgainstTheSimulatedTv) {
    for (const Scenario& c : kScenarios) {
        for (const bool left : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (left ? ", left-click menu" : ", right-click menu"));
            TvSession s(c.mode, WideVolumeTv());
            if (c.volumeReply) s.tv.SetReply("VOLM????", *c.volumeReply);
            if (c.typed) s.host.inputAnswers = {*c.typed};
            s.host.menuChoices = {c.entry};
            s.host.cursor = {700, 1060};
            s.form.picTray_MouseMove(left ? WM_LBUTTONDOWN : WM_RBUTTONUP);
            ASSERT_TRUE(s.tv.WaitForCommands(c.received.size(), milliseconds(2000)));
            EXPECT_EQ(s.tv.Received(), c.received);
            EXPECT_EQ(s.Notices(), c.reports);
            EXPECT_EQ(s.host.timerEnabled, c.reopensAfterLeftClick && left);
            EXPECT_EQ(s.form.TVSocketHandle(), 0);
        }
    }
}

TEST(RemoteCommands, ChannelZeroIsSentAndTheTvMayRejectIt) {
    TvSession s("TV");
    s.host.inputAnswers = {"0"};
    s.form.mnuChanNumber_Click();
    ASSERT_TRUE(s.tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"DCCH00  "});
}

TEST(RemoteCommands, ToggleFlipsModeAndCaptionBeforeSending) {
    TvSession s("TV");
    s.form.mnuChChanMode_Click();
    EXPECT_TRUE(s.form.ChanModeDTV);
    EXPECT_EQ(s.form.mnuChanMode, "Current Channel Mode: DTV");
    s.form.mnuChChanMode_Click();
    EXPECT_FALSE(s.form.ChanModeDTV);
    EXPECT_EQ(s.form.mnuChanMode, "Current Channel Mode: TV");
    ASSERT_TRUE(s.tv.WaitForCommands(2, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"IDTV    ", "ITVD    "}));
}

TEST(RemoteCommands, ToggleWithTheTvUnreachableStillFlipsAndReopens) {
    TvSession s("TV");
    s.form.txtTVPort_Change(std::to_string(tvsim::ClosedPort()));
    s.host.menuChoices = {"mnuChChanMode"};
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);
    EXPECT_TRUE(s.form.ChanModeDTV);
    EXPECT_EQ(s.form.mnuChanMode, "Current Channel Mode: DTV");
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
    EXPECT_TRUE(s.host.timerEnabled);
}

TEST(RemoteCommands, ToggledModeIsSavedAtExit) {
    TvSession s("TV");
    s.form.mnuChChanMode_Click();
    EXPECT_EQ(RunUntilEnd([&] { s.form.mnuExit_Click(); }), 0);
    EXPECT_NE(s.ReadSettings().find("ChannelMode=DTV\r\n"), std::string::npos);
}

TEST(RemoteCommands, VolumeStepWithAnUnresolvableAddressTakesNoFurtherStep) {
    TvSession s("TV");
    s.form.txtTVAddr_Change("tv.invalid");
    s.host.menuChoices = {"mnuVolUp"};
    const int status = RunUntilEnd([&] { s.form.picTray_MouseMove(WM_LBUTTONDOWN); });
    EXPECT_EQ(status, 1);
    ASSERT_EQ(s.Notices().size(), 1U) << "no volume notice after the program ended";
    EXPECT_FALSE(s.host.timerEnabled);
}

TEST(RemoteCommands, ChannelNumberReadsTheModeAfterTheBoxCloses) {
    // While the box is open the user switches to DTV from the tray: the entry counts for the new mode.
    TvSession s("TV");
    s.host.inputAnswers = {"1234"};
    s.host.menuChoices = {"mnuChChanMode"};
    s.host.PostTrayEvent(WM_RBUTTONUP);
    s.form.mnuChanNumber_Click();
    ASSERT_TRUE(s.tv.WaitForCommands(2, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"IDTV    ", "DTVD1234"}));
    EXPECT_TRUE(s.Notices().empty());
}

TEST(ChannelNumberBox, PromptTitleAndPlaceNearThePointer) {
    struct Case {
        const char* name;
        Point cursor;
        int32_t left;
        int32_t top;
    };
    const Case cases[] = {
        {"middle of the screen", {1000, 800}, 15000 - 5000, 12000 - 1800},
        {"top left corner: moved onto the screen", {10, 10}, 0, 0},
        {"bottom right corner: moved onto the screen", {1910, 1075}, 1920 * 15 - 360 * 15, 1080 * 15 - 150 * 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Load();
        s.host.cursor = c.cursor;
        s.form.mnuChanNumber_Click();
        ASSERT_EQ(s.host.inputBoxes.size(), 1U);
        const auto& box = s.host.inputBoxes[0];
        EXPECT_EQ(box.prompt, "Please enter the desired Channel Number.");
        EXPECT_EQ(box.title, "Channel Number");
        EXPECT_EQ(box.defaultText, "");
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
    }
}

TEST(ChannelNumberBox, MessageBoxForAnInvalidNumber) {
    Session s;
    s.Load();
    s.host.inputAnswers = {"abc"};
    s.form.mnuChanNumber_Click();
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
}

TEST(RemoteCommands, CommandChosenDuringAnotherCommandsPauseTakesTheLinkOver) {
    TvSession s("TV", WideVolumeTv());
    s.host.menuChoices = {"mnuVolUp", "mnuChanUp"};
    s.host.cursor = {700, 1060};
    // While the volume query waits for its reply, the user right-clicks the icon and picks Channel Up.
    s.host.PostTrayEvent(WM_RBUTTONUP);
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);
    ASSERT_TRUE(s.tv.WaitForCommands(2, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "CHUP    "}));
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kVolumeNotice}) << "the volume query lost its reply";
    EXPECT_FALSE(s.host.timerEnabled);
}

}  // namespace
}  // namespace kelvarin::testing
