// Every tray entry against the simulated TV: what the TV received, what the user was shown,
// and whether the menu came back after a left-click menu and after a right-click menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const std::string kVolumeNotice = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
// This one is a message box with the title "Kelvarin Error", not a tray notice; the tray notices
// have "::" in their titles. Notices() returns both kinds as one list, so the scenarios can
// compare them alike.
const std::string kInvalidChannel = "Kelvarin Error: Invalid Channel Number for current Channel Mode.";
const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";

// The scenarios step the volume up to 100 and send "VOLM100 ", so the simulated TV is given that
// as its highest level.
tvsim::Options WideVolumeTv() {
    tvsim::Options options;
    options.maxVolume = 100;
    return options;
}

using enum MenuEntryId;

// One pick from the menu with what must follow from it. The test plays each row twice, after a
// left and after a right click.
struct Scenario {
    const char* name;
    MenuEntryId entry;
    std::string mode;
    // None leaves the TV's own reply in place, while an empty string is a reply with nothing in
    // it. A step is 5 and stops at the ends: 98 + 5 gives 100, 3 - 5 gives 0. A reply that is no
    // number from 0 to 100 ends the command after the query, with no volume sent.
    std::optional<std::string> volumeReply;  // the TV's answer to the volume query
    // None is a cancelled box, or an entry that does not ask. An empty text must have the same
    // effect as cancelling: nothing sent and nothing reported. TV mode takes up to two digits and
    // DTV mode up to four, so "100" is refused in one and sent in the other.
    std::optional<std::string> typed;        // the channel number entered
    // The exact frames in order, eight characters each. Channel 7 is "DCCH07  " in TV mode, with
    // two digits and two blanks, but "DTVD0007" in DTV mode. An empty list means that the TV must
    // receive nothing.
    std::vector<std::string> received;
    // In the order shown. The reply "ERR" gives two: the general warning about an unsupported
    // command, then the volume notice.
    std::vector<std::string> reports;
    // True for the entries a user tends to repeat: channel and volume steps and the mode change. A
    // volume step that failed does not bring the menu back.
    bool reopensAfterLeftClick;
};

// clang-format off
const Scenario kScenarios[] = {
    {"TV off", TvOff, "TV", {}, {}, {"POWR0   "}, {}, false},
    {"mute", Mute, "TV", {}, {}, {"MUTE0   "}, {}, false},
    {"volume zero", VolumeZero, "DTV", {}, {}, {"VOLM000 "}, {}, false},
    {"teletext", Teletext, "TV", {}, {}, {"TEXT1   "}, {}, false},
    {"channel up, TV", ChannelUp, "TV", {}, {}, {"CHUP    "}, {}, true},
    {"channel up, DTV", ChannelUp, "DTV", {}, {}, {"DTUP    "}, {}, true},
    {"channel down, TV", ChannelDown, "TV", {}, {}, {"CHDW    "}, {}, true},
    {"channel down, DTV", ChannelDown, "DTV", {}, {}, {"DTDW    "}, {}, true},
    {"mode TV to DTV", ChangeChannelMode, "TV", {}, {}, {"IDTV    "}, {}, true},
    {"mode DTV to TV", ChangeChannelMode, "DTV", {}, {}, {"ITVD    "}, {}, true},
    {"volume up from 25", VolumeUp, "TV", "25\r", {}, {"VOLM????", "VOLM030 "}, {}, true},
    {"volume down from 25", VolumeDown, "TV", "25\r", {}, {"VOLM????", "VOLM020 "}, {}, true},
    {"volume up from 98", VolumeUp, "TV", "98", {}, {"VOLM????", "VOLM100 "}, {}, true},
    {"volume up from 100", VolumeUp, "TV", "100\r", {}, {"VOLM????", "VOLM100 "}, {}, true},
    {"volume down from 3", VolumeDown, "TV", "3\r", {}, {"VOLM????", "VOLM000 "}, {}, true},
    {"volume down from 0", VolumeDown, "TV", "0\r", {}, {"VOLM????", "VOLM000 "}, {}, true},
    {"volume up from 0", VolumeUp, "TV", "0\r", {}, {"VOLM????", "VOLM005 "}, {}, true},
    {"volume down from 100", VolumeDown, "TV", "100\r", {}, {"VOLM????", "VOLM095 "}, {}, true},
    {"volume reply 101", VolumeUp, "TV", "101\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply -1", VolumeDown, "TV", "-1\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply beyond 16 bits", VolumeUp, "TV", "40000\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply empty", VolumeUp, "TV", "", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"volume reply ERR", VolumeUp, "TV", "ERR\r", {}, {"VOLM????"}, {kUnsupported, kVolumeNotice}, false},
    {"volume reply text", VolumeDown, "TV", "OK\r", {}, {"VOLM????"}, {kVolumeNotice}, false},
    {"channel 7, TV", ChannelNumber, "TV", {}, "7", {"DCCH07  "}, {}, false},
    {"channel 99, TV", ChannelNumber, "TV", {}, "99", {"DCCH99  "}, {}, false},
    {"channel blank 7, TV", ChannelNumber, "TV", {}, " 7", {"DCCH07  "}, {}, false},
    {"channel 100, TV", ChannelNumber, "TV", {}, "100", {}, {kInvalidChannel}, false},
    {"channel ab, TV", ChannelNumber, "TV", {}, "ab", {}, {kInvalidChannel}, false},
    {"channel -5, TV", ChannelNumber, "TV", {}, "-5", {}, {kInvalidChannel}, false},
    {"channel -1, TV", ChannelNumber, "TV", {}, "-1", {}, {kInvalidChannel}, false},
    {"channel 12345, TV", ChannelNumber, "TV", {}, "12345", {}, {kInvalidChannel}, false},
    {"channel empty, TV", ChannelNumber, "TV", {}, "", {}, {}, false},
    {"channel cancelled, TV", ChannelNumber, "TV", {}, {}, {}, {}, false},
    {"channel 7, DTV", ChannelNumber, "DTV", {}, "7", {"DTVD0007"}, {}, false},
    {"channel 1234, DTV", ChannelNumber, "DTV", {}, "1234", {"DTVD1234"}, {}, false},
    {"channel 100, DTV", ChannelNumber, "DTV", {}, "100", {"DTVD0100"}, {}, false},
    {"channel 12345, DTV", ChannelNumber, "DTV", {}, "12345", {}, {kInvalidChannel}, false},
    {"channel ab, DTV", ChannelNumber, "DTV", {}, "ab", {}, {kInvalidChannel}, false},
    {"channel -5, DTV", ChannelNumber, "DTV", {}, "-5", {}, {kInvalidChannel}, false},
    {"channel -1, DTV", ChannelNumber, "DTV", {}, "-1", {}, {kInvalidChannel}, false},
    {"channel empty, DTV", ChannelNumber, "DTV", {}, "", {}, {}, false},
};
// clang-format on

TEST(RemoteCommands, EveryEntryAgainstTheSimulatedTv) {
    for (const Scenario& c : kScenarios) {
        for (const bool left : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (left ? ", left-click menu" : ", right-click menu"));
            // A new session and TV for each pass, because a mode change or a scripted reply would
            // otherwise carry over into the next row.
            TvSession s(c.mode, WideVolumeTv());
            if (c.volumeReply) s.tv.SetReply("VOLM????", *c.volumeReply);
            // With no answer queued, the input box behaves as if it had been cancelled.
            if (c.typed) s.host.inputAnswers = {*c.typed};
            // The choice has to be queued before the menu is asked for, because the host takes it
            // from there when the menu opens.
            s.host.menuChoices = {c.entry};
            s.Run(MenuRequested{left ? MouseButton::Left : MouseButton::Right, {700, 1060}});
            // Waits until enough commands have arrived, and returns at once for a row that expects
            // none. One command too many is caught by the comparison of the full list below.
            ASSERT_TRUE(s.tv.WaitForCommands(c.received.size(), milliseconds(2000)));
            EXPECT_EQ(s.tv.Received(), c.received);
            EXPECT_EQ(s.Notices(), c.reports);
            // The menu comes back by way of a timer, so its starts are counted. Even a row marked
            // true expects 0 after a right click.
            EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu).size(), c.reopensAfterLeftClick && left ? 1U : 0U);
            EXPECT_FALSE(s.app->Busy());
            // Each command must close its connection, whether it succeeded or ended in a notice.
            EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000)));
        }
    }
}

// 0 passes the program's own range check, unlike -1 or 100 in this mode, and goes out as two
// digits. What the user is shown is not compared, since that depends on the TV's answer.
TEST(RemoteCommands, ChannelZeroIsSentAndTheTvMayRejectIt) {
    TvSession s("TV");
    s.host.inputAnswers = {"0"};
    s.Pick(ChannelNumber);
    ASSERT_TRUE(s.tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"DCCH00  "});
}

TEST(RemoteCommands, ToggleFlipsModeAndCaptionBeforeSending) {
    TvSession s("TV");
    s.Pick(ChangeChannelMode);
    EXPECT_EQ(ChannelModeLine(s.app->TrayMenu()), "Current Channel Mode: DTV");
    s.Pick(ChangeChannelMode);
    EXPECT_EQ(ChannelModeLine(s.app->TrayMenu()), "Current Channel Mode: TV");
    // The host keeps a copy of the menu for each change, so both captions can be checked after the
    // event, not just the latest one.
    ASSERT_EQ(s.host.menuChanges.size(), 2U);
    EXPECT_EQ(ChannelModeLine(s.host.menuChanges[0]), "Current Channel Mode: DTV");
    EXPECT_EQ(ChannelModeLine(s.host.menuChanges[1]), "Current Channel Mode: TV");
    // The menu changed before the exchange began.
    const auto changed = std::find(s.host.log.begin(), s.host.log.end(), "menu changed");
    // The start of the 200 ms wait marks the exchange in the log. Both searches find the first
    // match, so it is the first of the two toggles whose order is compared.
    const auto window = std::find(s.host.log.begin(), s.host.log.end(), "timer Exchange 200");
    EXPECT_LT(changed - s.host.log.begin(), window - s.host.log.begin());
    ASSERT_TRUE(s.tv.WaitForCommands(2, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"IDTV    ", "ITVD    "}));
}

TEST(RemoteCommands, ToggleWithTheTvUnreachableStillFlipsAndReopens) {
    TvSession s("TV");
    // Nothing listens on this port, so the connection is refused. The edit replaces the port of
    // the simulated TV that the session was started with.
    s.Run([](App& app) { app.PortEdited(std::to_string(tvsim::ClosedPort())); });
    s.host.menuChoices = {ChangeChannelMode};
    s.Run(MenuRequested{MouseButton::Left, {700, 1060}});
    // The mode is not turned back when sending fails, and the menu still reopens. A volume step,
    // by contrast, gives up when its query fails.
    EXPECT_EQ(ChannelModeLine(s.app->TrayMenu()), "Current Channel Mode: DTV");
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
    EXPECT_EQ(s.host.StartsOf(TimerId::ReopenMenu).size(), 1U);
}

TEST(RemoteCommands, ToggledModeIsSavedAtExit) {
    TvSession s("TV");
    s.Pick(ChangeChannelMode);
    EXPECT_EQ(s.Run(MenuEntryChosen{Exit, MenuSource::TrayDrawn}), 0);
    // The session began in TV mode, so DTV in the file can only come from the toggle. The line end
    // in the search text makes sure that the whole value matches.
    EXPECT_NE(s.ReadSettings().find("ChannelMode=DTV\r\n"), std::string::npos);
}

// Names under ".invalid" are reserved and do not resolve. Unlike a refused connection, this ends
// the program with status 1, so the volume step must stop after the query: one notice, no second
// command and no reopened menu, even after a left click.
TEST(RemoteCommands, VolumeStepWithAnUnresolvableAddressTakesNoFurtherStep) {
    TvSession s("TV");
    s.Run([](App& app) { app.AddressEdited("tv.invalid"); });
    s.host.menuChoices = {VolumeUp};
    EXPECT_EQ(s.Run(MenuRequested{MouseButton::Left, {700, 1060}}), 1);
    ASSERT_EQ(s.Notices().size(), 1U) << "no volume notice after the program ended";
    EXPECT_TRUE(s.host.StartsOf(TimerId::ReopenMenu).empty());
}

// The box is placed to the upper left of the pointer and then moved inside the work area. At scale
// 1.0 it is 360 by 150: the pointer at 1910, 1075 would give 1576, 955, which is moved back to
// 1560, 930. At 1.5 the size is 540 by 225. The offset there is 500, while 334 times 1.5 is 501,
// so scaling the whole number would miss by one.
TEST(ChannelNumberBox, PromptTitleAndPlaceNearThePointer) {
    struct Case {
        const char* name;
        // None stands for a pointer whose position cannot be told; the box then goes to the top
        // left corner of the work area.
        std::optional<Point> pointer;
        double scale;
        ScreenRect area;
        Point topLeft;
    };
    const ScreenRect screen{0, 0, 1920, 1080};
    const Case cases[] = {
        {"middle of the screen", Point{1000, 800}, 1.0, screen, {1000 - 334, 800 - 120}},
        {"top left corner: moved onto the screen", Point{10, 10}, 1.0, screen, {0, 0}},
        {"bottom right corner: moved onto the screen", Point{1910, 1075}, 1.0, screen, {1920 - 360, 1080 - 150}},
        {"a screen at 144 dots per inch", Point{1000, 800}, 1.5, screen, {1000 - 500, 800 - 180}},
        {"144 dots per inch, bottom right", Point{1910, 1075}, 1.5, screen, {1920 - 540, 1080 - 225}},
        {"a work area that leaves a panel at the top and left", Point{10, 10}, 1.0, {64, 32, 1920, 1080}, {64, 32}},
        {"the pointer unknown: the corner of the work area", std::nullopt, 1.0, screen, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No TV is needed: no answer is queued for the box, so nothing is sent.
        Session s;
        s.Start();
        // Set after the start and before the entry is chosen, because the place is worked out when
        // the box opens.
        s.host.pointer = c.pointer;
        s.host.layoutScale = c.scale;
        s.host.workArea = c.area;
        // Hands over the choice directly, without opening a menu first.
        s.Run(MenuEntryChosen{ChannelNumber, MenuSource::TrayDrawn});
        ASSERT_EQ(s.host.inputBoxes.size(), 1U);
        const auto& box = s.host.inputBoxes[0];
        EXPECT_EQ(box.prompt, "Please enter the desired Channel Number.");
        EXPECT_EQ(box.title, "Channel Number");
        EXPECT_EQ(box.defaultText, "");
        EXPECT_EQ(box.topLeft, c.topLeft);
    }
}

// The number is checked before the TV is contacted, so a session without settings gets the warning
// about the number and not a connection error.
TEST(ChannelNumberBox, MessageBoxForAnInvalidNumber) {
    Session s;
    s.Start();
    s.host.inputAnswers = {"abc"};
    s.Run(MenuEntryChosen{ChannelNumber, MenuSource::TrayDrawn});
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
    // The warning counts as a reported failure for the program as a whole, besides being shown.
    EXPECT_TRUE(s.app->FailureReported());
}

}  // namespace
}  // namespace kelvarin::testing
