// Every button of the remote window and every key against the simulated TV: the bytes on the wire, through
// the tray menu's queue and exchange, and the menu never opened again by a step taken in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "tests/remote/remote_session.h"

namespace kelvarin::testing {
namespace {

using enum RemoteButtonId;
using std::chrono::milliseconds;

// One row of the table, used for a click on the button and, where it has a key, for a press of
// that key. Each row runs in a session of its own, so a volume changed by one row does not carry
// over to the next.
struct Case {
    RemoteButtonId button;
    RemoteKey key;  // None: the button has no key
    // Part of the key's identity: P alone sends POWR1, and P with Shift sends POWR0.
    bool shift;
    std::string mode;
    // Commands in the order the TV gets them. Each is padded with spaces to eight characters, and
    // the comparison is exact, so the padding counts.
    std::vector<std::string> received;
    // Left out, it means that no notice may show: the list is compared as a whole, so an
    // unexpected notice fails the row.
    std::vector<std::string> reports = {};
};

// Expected along with the command, not in place of it: the channel 0 row lists both.
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";

// The simulated TV starts at volume 20, of 60.
// clang-format off
const Case kCases[] = {
    {PowerOn, RemoteKey::P, false, "TV", {"POWR1   "}},
    {PowerOff, RemoteKey::P, true, "TV", {"POWR0   "}},
    {Input, RemoteKey::I, false, "TV", {"ITGD    "}},
    {ChannelMode, RemoteKey::D, false, "TV", {"IDTV    "}},
    {ChannelMode, RemoteKey::D, false, "DTV", {"ITVD    "}},
    {Teletext, RemoteKey::T, false, "TV", {"TEXT1   "}},
    {Mute, RemoteKey::M, false, "DTV", {"MUTE0   "}},
    {Menu, RemoteKey::Home, false, "TV", {"RCKY38  "}},
    {Up, RemoteKey::Up, false, "TV", {"RCKY40  "}},
    {Down, RemoteKey::Down, false, "TV", {"RCKY41  "}},
    {Left, RemoteKey::Left, false, "TV", {"RCKY42  "}},
    {Right, RemoteKey::Right, false, "TV", {"RCKY43  "}},
    {Ok, RemoteKey::Enter, false, "TV", {"RCKY44  "}},
    {Return, RemoteKey::Backspace, false, "TV", {"RCKY45  "}},
    {VolumeUp, RemoteKey::Plus, false, "TV", {"VOLM????", "VOLM025 "}},
    {VolumeDown, RemoteKey::Minus, false, "DTV", {"VOLM????", "VOLM015 "}},
    {ChannelUp, RemoteKey::PageUp, false, "TV", {"CHUP    "}},
    {ChannelUp, RemoteKey::PageUp, false, "DTV", {"DTUP    "}},
    {ChannelDown, RemoteKey::PageDown, false, "TV", {"CHDW    "}},
    {ChannelDown, RemoteKey::PageDown, false, "DTV", {"DTDW    "}},
    {Digit7, RemoteKey::Digit7, false, "TV", {"DCCH07  "}},
    {Digit0, RemoteKey::Digit0, false, "DTV", {"DTVD0000"}, {kUnsupported}},  // as the menu sends it
    {InputTuner, RemoteKey::None, false, "TV", {"ITVD0   "}},
    {InputHdmi1, RemoteKey::None, false, "TV", {"IAVD1   "}},
    {InputHdmi2, RemoteKey::None, false, "TV", {"IAVD2   "}},
    {InputHdmi3, RemoteKey::None, false, "TV", {"IAVD3   "}},
    {InputHdmi4, RemoteKey::None, false, "TV", {"IAVD4   "}},
    {InputComponent, RemoteKey::None, false, "TV", {"IAVD5   "}},
    {InputVideo1, RemoteKey::None, false, "TV", {"IAVD6   "}},
    {InputVideo2, RemoteKey::None, false, "TV", {"IAVD7   "}},
    {InputPc, RemoteKey::None, false, "TV", {"IAVD8   "}},
    {AllowNetworkPowerOn, RemoteKey::None, false, "TV", {"RSPW2   "}},
};
// clang-format on

void PressEach(bool byKey) {
    for (const Case& c : kCases) {
        // Rows without a key, such as the inputs, are tested by the click pass alone.
        if (byKey && c.key == RemoteKey::None) continue;
        SCOPED_TRACE(std::string(FindRemoteButton(c.button)->caption) + ", " + c.mode);
        RemoteSession s(c.mode);
        // A lone digit is short of the mode's longest number, so it goes out only when this timer
        // ends. Digit 7 in TV mode then becomes DCCH07 without a real pause.
        s.host.SetInstant(TimerId::ChannelDigits, true);
        s.Open();
        // The menu was last opened with the left button: a step from the window must not open it again.
        s.host.menuChoices = {std::nullopt};
        s.Run(MenuRequested{MouseButton::Left, {700, 1060}});
        if (byKey) {
            s.Key(c.key, c.shift);
        } else {
            s.Press(c.button);
        }
        // Waits up to two seconds for the expected count. A shortfall ends the whole function, so
        // the rows after it do not run.
        ASSERT_TRUE(s.tv.WaitForCommands(c.received.size(), milliseconds(2000)));
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_EQ(s.Notices(), c.reports);
        EXPECT_TRUE(s.host.StartsOf(TimerId::ReopenMenu).empty());
        EXPECT_FALSE(s.app->Busy());
    }
}

TEST(RemoteButtons, EachButtonSendsWhatTheTvExpects) {
    PressEach(false);
    // The check runs from the program's own button table back to the rows, so a button added there
    // without a row here fails the test.
    std::set<RemoteButtonId> covered;
    for (const Case& c : kCases) covered.insert(c.button);
    for (const RemoteButton& button : RemoteButtonTable()) {
        const ActionKind kind = FindAction(button.action)->kind;
        if (kind == ActionKind::Program) continue;  // it talks to no TV
        // Digits differ only in their value, so 7 and 0 stand for them all; the other eight need
        // no row.
        if (kind != ActionKind::Digit || button.id == Digit7 || button.id == Digit0) {
            EXPECT_TRUE(covered.count(button.id)) << button.caption << " has no case";
        }
    }
}

TEST(RemoteButtons, EachKeySendsWhatItsButtonDoes) { PressEach(true); }

TEST(RemoteButtons, WithThisPcOpensTheDialogAndSendsNothing) {
    RemoteSession s;
    s.Open();
    // A channel number being typed is left unsent, as any other button leaves it.
    s.host.followPcAnswers = {std::nullopt};
    // Both steps are posted before the loop runs, so the click comes while the 4 still waits for
    // more digits.
    s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Digit4}); });
    s.host.Post([](App& app) { app.RemoteButtonClicked(FollowPc); });
    s.host.RunUntilIdle();
    ASSERT_EQ(s.host.followPcShown.size(), 1U);
    EXPECT_TRUE(s.host.followPcShown[0] == FollowPcOptions{}) << "all off until chosen";
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{});
    EXPECT_EQ(s.app->RemoteWindowShown(), true);
    EXPECT_TRUE(s.Notices().empty());
}

// A key is matched together with Shift: Up and M have buttons when pressed alone, but none with
// Shift held.
TEST(RemoteButtons, KeysWithoutAButtonDoNothing) {
    RemoteSession s;
    s.Open();
    for (const RemoteKeyPress press :
         {RemoteKeyPress{RemoteKey::Up, true}, RemoteKeyPress{RemoteKey::M, true}, RemoteKeyPress{RemoteKey::None}}) {
        s.Run([press](App& app) { app.RemoteKeyPressed(press); });
    }
    EXPECT_TRUE(s.host.log.empty()) << "nothing was asked of the host";
    EXPECT_TRUE(s.tv.Received().empty());
}

// A step is 5, held between 0 and 100: 98 + 5 = 103 goes out as 100, and 3 - 5 = -2 as 000. At 100
// the command is still sent, with the value unchanged. A reply of 101 is not clamped: it gives the
// notice and no second command.
TEST(RemoteButtons, TheVolumeStepIsTheMenusWithItsClamp) {
    struct Step {
        const char* name;
        RemoteButtonId button;
        std::string reply;
        std::vector<std::string> received;
        std::vector<std::string> reports;
    };
    const std::string kVolumeNotice = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";
    const Step steps[] = {
        {"up from 98", VolumeUp, "98\r", {"VOLM????", "VOLM100 "}, {}},
        {"up from 100", VolumeUp, "100\r", {"VOLM????", "VOLM100 "}, {}},
        {"down from 3", VolumeDown, "3\r", {"VOLM????", "VOLM000 "}, {}},
        {"a reply out of range", VolumeUp, "101\r", {"VOLM????"}, {kVolumeNotice}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        tvsim::Options wide;
        // Raises the simulated TV's top from 60, so that the 100 sent by the upward steps lies
        // within its range.
        wide.maxVolume = 100;
        RemoteSession s("TV", wide);
        s.Open();
        // Fixes the answer to the volume query, so each step starts from the value in its row and
        // not from the TV's own volume.
        s.tv.SetReply("VOLM????", step.reply);
        s.Press(step.button);
        ASSERT_TRUE(s.tv.WaitForCommands(step.received.size(), milliseconds(2000)));
        EXPECT_EQ(s.tv.Received(), step.received);
        EXPECT_EQ(s.Notices(), step.reports);
    }
}

TEST(RemoteButtons, PressesWaitTheirTurnInTheMenusQueue) {
    RemoteSession s;
    s.Open();
    // A volume step is in flight, its query waiting for a slow answer, when a menu choice and two more presses
    // come.
    s.tv.AnswerAfter(milliseconds(150));  // within the 0.2 s the program waits for it
    s.host.Post([](App& app) { app.RemoteButtonClicked(VolumeUp); });
    // Stops as soon as the query has arrived, with its answer still held back, so what follows
    // meets a volume step that is half done.
    ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received().size() == 1; }));
    s.tv.AnswerAfter(milliseconds(0));
    s.host.menuChoices = {MenuEntryId::Mute};
    s.host.Post(MenuRequested{MouseButton::Right, {700, 1060}});
    // The choice must be taken from the menu before the next presses are posted, or the order of
    // MUTE0 and RCKY38 would not be settled.
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.log.back() == "event chose &2 - Mute On/Off from popup"; }));
    s.host.Post([](App& app) { app.RemoteButtonClicked(Menu); });
    s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Down}); });
    s.host.RunUntilIdle();
    // The volume step keeps its two commands together: VOLM025 (20 + 5) goes out before MUTE0,
    // although the choice came between query and answer.
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM025 ", "MUTE0   ", "RCKY38  ", "RCKY41  "}));
}

TEST(RemoteButtons, AHeldKeyStepsAsFastAsTheTvAnswersAndStopsSoonAfter) {
    RemoteSession s;
    s.Open();
    // Twenty repeats of a held key arrive while the first step is in flight: one waits, the others go.
    s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Plus}); });
    // The third field marks a repeat of a held key, which sets these apart from the separate
    // presses further down.
    for (int i = 0; i < 20; ++i) s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Plus, false, true}); });
    s.host.RunUntilIdle();
    // The waiting repeat asks for the volume anew, so it goes from 25 to 30. The other nineteen
    // repeats send nothing.
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM025 ", "VOLM????", "VOLM030 "}));
    // Pressed again and again (not held), each press counts, as in the menu: up to the queue's limit.
    s.tv.ClearReceived();
    for (int i = 0; i < 3; ++i) s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Minus}); });
    s.host.RunUntilIdle();
    // Three presses, each with a query and a new volume, make six commands.
    EXPECT_EQ(s.tv.Received().size(), 6U);
}

TEST(RemoteButtons, TheTableHoldsEachIdKeyAndPlaceOnce) {
    std::set<RemoteButtonId> ids;
    // Key and Shift together must be unique, so P and Shift+P count as two entries.
    std::set<std::pair<int, bool>> keys;
    std::set<std::pair<int, int>> cells;
    for (const RemoteButton& b : RemoteButtonTable()) {
        SCOPED_TRACE(b.caption);
        EXPECT_TRUE(ids.insert(b.id).second);
        if (b.key != RemoteKey::None) {
            EXPECT_TRUE(keys.insert({static_cast<int>(b.key), b.shift}).second);
        }
        // A wide button takes every cell it spans: at column 1 with a span of 2 it fills 1 and 2.
        // An overlap shows as a failed insert.
        for (int column = b.column; column < b.column + b.columnSpan; ++column) {
            EXPECT_LT(column, kRemoteColumns);
            EXPECT_TRUE(cells.insert({b.row, column}).second);
        }
        EXPECT_NE(std::string(FindAction(b.action)->caption), "");
    }
    const std::vector<RemoteButtonView> views = RemoteButtonViews();
    ASSERT_EQ(views.size(), RemoteButtonTable().size());
    // The id must be among the views, since the search result is dereferenced as it is.
    const auto view = [&views](RemoteButtonId id) {
        return *std::find_if(views.begin(), views.end(), [id](const RemoteButtonView& v) { return v.id == id; });
    };
    EXPECT_EQ(views.front().tooltip, "Turn the TV on (P)") << "Tab starts at the top left";
    // Only the last brackets hold the key; "(standby)" belongs to the text itself.
    EXPECT_EQ(view(PowerOff).tooltip, "Turn the TV off (standby) (Shift+P)");
    EXPECT_EQ(view(VolumeUp).caption, "Volume +");
    EXPECT_EQ(view(VolumeUp).accessibleName, "Volume up");
    EXPECT_EQ(view(VolumeUp).tooltip, "Volume up (+)");
    EXPECT_EQ(view(Up).tooltip, "Up (Up arrow)");
    EXPECT_EQ(view(InputHdmi1).tooltip, "Switch to HDMI 1 (input 1)") << "no key, no brackets";
}

}  // namespace
}  // namespace kelvarin::testing
