// The remote window's status line: asked for once when the window opens, then taken from what the user's
// own commands bring back; a TV that answers ERR to queries leaves it "unknown" and nothing else fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/remote/remote_session.h"

namespace kelvarin::testing {
namespace {

using enum RemoteButtonId;

const std::vector<std::string> kQueries = {"POWR?   ", "VOLM????", "IAVD?   "};

TEST(StatusLine, OpeningAsksOnceAndShowsTheAnswers) {
    tvsim::Options options;
    options.volume = 33;
    RemoteSession s("TV", options);
    s.tv.SetReply("IAVD?   ", "2\r");
    s.Pick(MenuEntryId::VisualRemote);
    EXPECT_EQ(s.tv.Received(), kQueries);
    ASSERT_EQ(s.host.remoteShows.size(), 1U);
    EXPECT_EQ(s.host.remoteShows[0].status, "Power: unknown; Volume: unknown; Input: unknown");
    EXPECT_EQ(s.host.RemoteStatusShown(), "Power: on; Volume: 33; Input: HDMI 2");
    EXPECT_TRUE(s.Notices().empty());
    // Nothing more is asked while the window stays open: polling would close the TV's on-screen menus.
    s.tv.ClearReceived();
    s.host.RunUntilIdle();
    EXPECT_TRUE(s.tv.Received().empty());
    EXPECT_FALSE(s.app->Busy());
}

TEST(StatusLine, FollowsWhatTheCommandsBringBack) {
    struct Case {
        const char* name;
        RemoteButtonId button;
        std::string status;
    };
    const Case cases[] = {
        {"power off", PowerOff, "Power: standby; Volume: 20; Input: unknown"},
        {"volume up", VolumeUp, "Power: on; Volume: 25; Input: unknown"},
        {"an input", InputHdmi3, "Power: on; Volume: 20; Input: HDMI 3"},
        {"the tuner", InputTuner, "Power: on; Volume: 20; Input: TV"},
        {"the next input: not known which", Input, "Power: on; Volume: 20; Input: unknown"},
        {"turning on over the network allowed", AllowNetworkPowerOn,
         "Power: on; Volume: 20; Input: unknown. Turning on over the network is allowed: the TV uses more power in "
         "standby."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteSession s;
        s.tv.SetReply("IAVD?   ", "ERR\r");
        s.Open();
        s.Press(c.button);
        EXPECT_EQ(s.host.RemoteStatusShown(), c.status);
        EXPECT_TRUE(s.Notices().empty());
    }
}

TEST(StatusLine, AModelWithFewCommandsGivesUnknownAndNothingElseFails) {
    tvsim::Options options;
    options.model.fewCommands = true;
    RemoteSession s("TV", options);
    s.Pick(MenuEntryId::VisualRemote);
    EXPECT_EQ(s.tv.Received(), kQueries);
    EXPECT_EQ(s.host.RemoteStatusShown(), "Power: unknown; Volume: unknown; Input: unknown");
    EXPECT_TRUE(s.Notices().empty()) << "a query answered ERR is no failure";
    // What the model knows still works: power on, mute, the remote's keys.
    s.tv.ClearReceived();
    for (const RemoteButtonId button : {PowerOn, Mute, Menu, Up, Ok, Return}) s.Press(button);
    EXPECT_EQ(s.tv.Received(),
              (std::vector<std::string>{"POWR1   ", "MUTE0   ", "RCKY38  ", "RCKY40  ", "RCKY44  ", "RCKY45  "}));
    EXPECT_TRUE(s.Notices().empty());
    EXPECT_EQ(s.host.RemoteStatusShown(), "Power: on; Volume: unknown; Input: unknown");
    EXPECT_FALSE(s.app->FailureReported());
}

TEST(StatusLine, ATvThatTakesNoConnectionHasNoAnswer) {
    RemoteSession s;
    s.Run([](App& app) { app.PortEdited(std::to_string(tvsim::ClosedPort())); });
    s.Pick(MenuEntryId::VisualRemote);
    EXPECT_EQ(s.host.RemoteStatusShown(), "Power: no answer; Volume: unknown; Input: unknown");
    EXPECT_TRUE(s.Notices().empty()) << "opening the window asks quietly";
    // A command the user chose says so as ever.
    s.Press(Mute);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{"Kelvarin :: Error: Error connecting to TV."});
}

}  // namespace
}  // namespace kelvarin::testing
