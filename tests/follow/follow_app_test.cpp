// Where following the PC meets the rest of the program: what the host is asked to listen for and when, the dialog
// "With this PC..." and its learn button, and the /FOLLOWPC switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/follow/pc_watch_for.h"
#include "core/settings/remote_file.h"
#include "tests/follow/follow_session.h"

namespace kelvarin::testing {
namespace {

// Runs the program against a recording host and a simulated TV, then compares what it asked of the
// host, what it sent and what it left on disk. The options reach it through Kelvarin-remote.ini,
// written before the start, or through the answer the host gives to the dialog. From either source
// they become one PcWatch, which is handed to the host once the program stays on in the tray or
// under /FOLLOWPC. The host keeps the watches in a list, so a test can tell a watch replaced from
// one repeated, and an empty PcWatch at the end marks that listening stopped.
const std::string kSleepAndWake = FollowLines({{"FollowOffAtSleep", "1"}, {"FollowOnAtWake", "1"}});

// What kSleepAndWake comes to: both options need to hear of the sleep, but only the turn-off needs
// it held back, so the two merge into a single watch.
PcWatch SleepAndWakeWatch() {
    PcWatch watch;
    watch.sleep = true;
    watch.holdSleep = true;
    return watch;
}

TEST(FollowWatch, WhatEachOptionHasTheHostListenFor) {
    struct Case {
        const char* name;
        // A pointer to the member, so that the loop can switch on exactly one option per row and
        // the watch is owed to that option alone.
        bool FollowPcOptions::*option;
        PcWatch watch;
    };
    // A wake listens for the sleep without holding it, while a shutdown sets holdSleep without
    // sleep. Either lock option also needs the screen.
    const Case cases[] = {
        {"off at sleep", &FollowPcOptions::offAtSleep, {.sleep = true, .holdSleep = true}},
        {"on at wake", &FollowPcOptions::onAtWake, {.sleep = true}},
        {"off at shutdown", &FollowPcOptions::offAtShutdown, {.shutdown = true, .holdSleep = true}},
        {"off at lock", &FollowPcOptions::offAtLock, {.lock = true, .screen = true}},
        {"on at unlock", &FollowPcOptions::onAtUnlock, {.lock = true, .screen = true}},
        {"off when idle", &FollowPcOptions::offWhenIdle, {.idleMinutes = 25}},
        {"the guard alone", &FollowPcOptions::onlyWhenShowingPc, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowPcOptions options;
        // Set for every row, though only the idle row expects 25 in its watch: the minutes count
        // for nothing until offWhenIdle is on. The input makes the guard row a complete guard,
        // which still gives the host nothing to listen for.
        options.idleMinutes = 25;
        options.pcInput = 2;
        options.*c.option = true;
        EXPECT_EQ(WatchFor(options), c.watch);
        EXPECT_EQ(FollowsAnything(options), c.watch != PcWatch{});
    }
    FollowPcOptions all;
    all.offAtSleep = all.offAtShutdown = all.offAtLock = all.offWhenIdle = all.onAtWake = all.onAtUnlock = true;
    // Filled by position, so it depends on the order of PcWatch's members: four flags, the
    // minutes, then holdSleep. A member added or moved there has to be followed here.
    EXPECT_EQ(WatchFor(all), (PcWatch{true, true, true, true, kDefaultIdleMinutes, true}));
    EXPECT_EQ(WatchFor({}), PcWatch{});
}

TEST(FollowWatch, TheProgramFollowsOnceItRunsInTheTray) {
    struct Case {
        const char* name;
        std::string commandLine;
        bool tray;
        std::vector<PcWatch> watches;
    };
    // The third row's command fails, as nothing listens at the port, and the program goes on to
    // the tray and follows all the same.
    const Case cases[] = {
        {"in the tray", "", true, {SleepAndWakeWatch()}},
        {"no tray: the settings window stays", "", false, {}},
        {"a command, then the tray", "/CMD=MUTE0 /TRAY", true, {SleepAndWakeWatch()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        // The tray and both files have to be in place before Start, because the program decides
        // there whether to follow.
        s.host.trayAvailable = c.tray;
        s.folder.Write(kRemoteFileName, kSleepAndWake);
        s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tvsim::ClosedPort()), "TV"));
        s.Start(c.commandLine);
        EXPECT_EQ(s.host.pcWatches, c.watches);
        EXPECT_EQ(s.app->FollowingPc(), !c.watches.empty());
    }
}

// The same command as above but without /TRAY: the connect fails, the program ends with status 1,
// and the options on file must not have started a watch on the way out.
TEST(FollowWatch, ACommandThatEndsTheProgramNeverWatches) {
    Session s;
    s.folder.Write(kRemoteFileName, kSleepAndWake);
    s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tvsim::ClosedPort()), "TV"));
    s.Start("/CMD=MUTE0");
    EXPECT_EQ(s.ExitStatus(), 1);
    EXPECT_TRUE(s.host.pcWatches.empty());
}

// No settings are written here, so the program opens its window first. The options are already on
// file, yet the watch waits for Apply, which sends the program to the tray.
TEST(FollowWatch, TheFirstStartFollowsOnceTheSettingsGoToTheTray) {
    Session s;
    s.folder.Write(kRemoteFileName, kSleepAndWake);
    s.Start();
    ASSERT_TRUE(s.host.windowVisible);
    EXPECT_TRUE(s.host.pcWatches.empty());
    s.Run([](App& app) { app.AddressEdited("127.0.0.1"); });
    s.Run([](App& app) { app.ApplyClicked(); });
    EXPECT_EQ(s.host.pcWatches, std::vector<PcWatch>{SleepAndWakeWatch()});
    // Back to the settings window and to the tray again: still the one watch.
    s.Run(RestoreRequested{});
    s.Run([](App& app) { app.ApplyClicked(); });
    // An empty watch on the way to the window, or a second equal one on the way back, would both
    // raise this count.
    EXPECT_EQ(s.host.pcWatches.size(), 1U);
}

// The session begins with its watch already in the list, so each way out has to add exactly one
// entry, the empty watch.
TEST(FollowWatch, UnloadingStopsTheWatch) {
    struct Case {
        const char* name;
        bool exitClicked;  // else the window closed (or the system ended the program)
    };
    for (const Case c : {Case{"Exit", true}, Case{"closed", false}}) {
        SCOPED_TRACE(c.name);
        FollowSession s(kSleepAndWake);
        if (c.exitClicked) {
            s.Run([](App& app) { app.ExitClicked(); });
        } else {
            s.Run([](App& app) { app.WindowClosed(); });
        }
        EXPECT_EQ(s.ExitStatus(), 0);
        EXPECT_EQ(s.host.pcWatches, (std::vector<PcWatch>{SleepAndWakeWatch(), PcWatch{}}));
    }
}

// The server never completes the exchange, so the turn-off is still hanging when the program is
// closed. The PC must not stay held by a program that is gone.
TEST(FollowWatch, AShutdownAtHandIsLetGoAsTheProgramEnds) {
    tvsim::NeverAcceptingServer silent;
    FollowSession s(FollowLines({{"FollowOffAtShutdown", "1"}}), {}, "", silent.Port());
    s.PostPc(PcEvent::ShuttingDown);
    // Waits until the turn-off is under way; closing any earlier would test an ending with nothing
    // at hand. For the same reason the event is posted and not run to its end.
    ASSERT_TRUE(s.host.RunUntil([&] { return s.app->Busy(); }));
    s.Run([](App& app) { app.WindowClosed(); });
    EXPECT_EQ(s.host.pcLetGoes, 1);
    EXPECT_EQ(s.host.pcWatches.back(), PcWatch{});
}

TEST(FollowDialog, OkKeepsTheOptionsAndTheHostListensAnew) {
    const std::string others =
        "[Remote window]\r\nLeft=10\r\nTop=20\r\nOnTop=1\r\n\r\n[Wake-up]\r\nTVAddress=127.0.0.1\r\n"
        "TVMac=02:4B:56:00:00:01\r\nWakePort=9\r\nWakeBroadcast=127.0.0.1\r\n";
    FollowSession s(others + "\r\n" + kSleepAndWake);
    FollowPcOptions chosen;
    chosen.offAtLock = true;
    chosen.pcInput = 4;
    chosen.onlyWhenShowingPc = true;
    // One answer for two clicks: the first click gets an OK with these options, the second finds
    // none left and counts as cancelled.
    s.host.followPcAnswers.emplace_back(chosen);
    s.Run([](App& app) { app.FollowPcClicked(); });
    FollowPcOptions shown;
    shown.offAtSleep = true;
    shown.onAtWake = true;
    EXPECT_EQ(s.host.followPcShown, std::vector<FollowPcOptions>{shown}) << "opened with the options as they stand";
    // The new watch replaces the old one and is not merged with it: sleep is gone. The input and
    // the guard add nothing to it.
    EXPECT_EQ(s.host.pcWatches, (std::vector<PcWatch>{SleepAndWakeWatch(), PcWatch{.lock = true, .screen = true}}));
    const RemoteFileContent file = ParseRemoteFile(s.folder.Read(kRemoteFileName));
    EXPECT_EQ(file.follow, chosen);
    // The expected content is the other sections parsed on their own plus the chosen options, so a
    // lost or altered line in either section shows up as a difference.
    RemoteFileContent before = ParseRemoteFile(others);
    before.follow = chosen;
    EXPECT_EQ(file, before) << "the file keeps its other lines";
    EXPECT_EQ(s.ReadSettings(), SettingsText("127.0.0.1", std::to_string(s.tv.Port()), "TV"))
        << "Kelvarin.ini keeps its six lines";
    // Cancelled: nothing changes.
    s.Run([](App& app) { app.FollowPcClicked(); });
    EXPECT_EQ(s.host.followPcShown.back(), chosen);
    // Still two: a cancelled dialog does not make the host listen again, not even with the same
    // watch.
    EXPECT_EQ(s.host.pcWatches.size(), 2U);
    EXPECT_EQ(ParseRemoteFile(s.folder.Read(kRemoteFileName)).follow, chosen);
    // The new options are followed: the lock turns the TV off (it shows input 4).
    s.tv.SetState([&] {
        tvsim::TvState state = s.tv.State();
        state.input = "AV4";
        return state;
    }());
    // The guard is on with input 4 and the TV shows AV4, so the lock first asks for the input and
    // then turns off. The old sleep options would have sent nothing here.
    s.Pc(PcEvent::Locked);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{kAskInput, kOff}));
}

TEST(FollowDialog, TheLearnButtonAsksTheTvWhichInputItShows) {
    enum class Tv { Shows, Err, Unreachable };
    struct Case {
        const char* name;
        Tv tv;
        // What the dialog is given for its input field; kNoInput where the TV gave no number to
        // take over.
        uint8_t input;
        std::string status;
    };
    const Case cases[] = {
        {"an input", Tv::Shows, 3, "The TV shows input 3."},
        {"cannot tell", Tv::Err, kNoInput, "The TV cannot tell which input it shows."},
        {"not reachable", Tv::Unreachable, kNoInput, "The TV could not be reached. Turn it on and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last row the settings point at a port where nothing listens, so the simulated TV
        // runs on but must receive nothing.
        FollowSession s(kSleepAndWake, {}, "",
                        c.tv == Tv::Unreachable ? std::optional<uint16_t>(tvsim::ClosedPort()) : std::nullopt);
        tvsim::TvState state = s.tv.State();
        // Set in all rows: AV3 gives input 3 in the first, and in the second the TV shows it too
        // but answers ERR, so kNoInput comes from the answer and not from the state.
        state.input = "AV3";
        s.tv.SetState(state);
        if (c.tv == Tv::Err) s.tv.AnswerErrTo(kAskInput);
        // The host presses the button once while the dialog is open. No answer is queued, so the
        // dialog then ends without an OK and the options stay as they were.
        s.host.followPcLearnClicks = 1;
        s.Run([](App& app) { app.FollowPcClicked(); });
        using Learned = std::pair<uint8_t, std::string>;
        EXPECT_EQ(s.host.followPcLearned, std::vector<Learned>{Learned(c.input, c.status)});
        EXPECT_EQ(s.tv.Received(),
                  c.tv == Tv::Unreachable ? std::vector<std::string>{} : std::vector<std::string>{kAskInput});
        EXPECT_TRUE(s.host.Reports().empty()) << "the dialog's line says it";
    }
}

// Following without a tray: no icon and no window, yet the watch and the turn-off work as they do
// in the tray.
TEST(FollowPcSwitch, FollowsWithoutATrayOrAWindowUntilTheProgramIsEnded) {
    FollowSession s(FollowLines({{"FollowOffAtSleep", "1"}}), {}, "/FOLLOWPC");
    EXPECT_EQ(s.ExitStatus(), -1) << "running";
    EXPECT_TRUE(s.host.iconMenus.empty());
    EXPECT_FALSE(s.host.windowVisible);
    EXPECT_EQ(s.host.pcWatches, (std::vector<PcWatch>{PcWatch{.sleep = true, .holdSleep = true}}));
    s.Pc(PcEvent::Sleeping);
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{kOff});
    EXPECT_EQ(s.host.pcLetGoes, 1);
    // As the console host ends it at SIGTERM.
    s.Run([](App& app) { app.WindowClosed(); });
    EXPECT_EQ(s.ExitStatus(), 0);
    EXPECT_EQ(s.host.pcWatches.back(), PcWatch{});
    // Running and ending under /FOLLOWPC leaves the user's settings as they were.
    EXPECT_EQ(s.ReadSettings(), SettingsText("127.0.0.1", std::to_string(s.tv.Port()), "TV"));
}

// Both things it needs are checked before anything is watched: at least one option that listens
// for something, and an address. Either one missing gives one message and status 1.
TEST(FollowPcSwitch, SaysWhatIsMissingAndEnds) {
    struct Case {
        const char* name;
        std::string remoteFile;
        bool address;
        std::string box;
    };
    // A complete guard is still nothing to follow, since it only limits a turn-off. The last row
    // has options chosen, so the address is all that is missing.
    const Case cases[] = {
        {"no option chosen", "", true,
         "Kelvarin Error: /FOLLOWPC has nothing to follow: choose when the TV follows this PC with \"With this "
         "PC...\" in the settings window, or in the Follow lines of Kelvarin-remote.ini."},
        {"only the guard chosen", FollowLines({{"FollowOnlyWhenShowingPc", "1"}, {"FollowPcInput", "1"}}), true,
         "Kelvarin Error: /FOLLOWPC has nothing to follow: choose when the TV follows this PC with \"With this "
         "PC...\" in the settings window, or in the Follow lines of Kelvarin-remote.ini."},
        {"no TV address", kSleepAndWake, false,
         "Kelvarin Error: /FOLLOWPC needs the TV's address: enter it in the settings window first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.folder.Write(kRemoteFileName, c.remoteFile);
        s.WriteSettings(SettingsText(c.address ? "127.0.0.1" : "", "10002", "TV"));
        EXPECT_EQ(s.Start("/FOLLOWPC"), 1);
        EXPECT_EQ(s.host.Reports(), std::vector<std::string>{c.box});
        EXPECT_TRUE(s.host.pcWatches.empty());
        EXPECT_TRUE(s.host.iconMenus.empty());
    }
}

}  // namespace
}  // namespace kelvarin::testing
