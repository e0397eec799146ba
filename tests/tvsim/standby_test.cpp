// Standby as a client sees it: the port refuses connections unless RSPW2 allows turning the TV on over IP,
// a connection already open stays and is answered as in standby, and a TV that takes time to start takes no
// connection until it has.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/tvsim/protocol_steps.h"
#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;
using testing::ConnectError;
using testing::kPatience;
using testing::RawClient;
using testing::RunSteps;

TEST(TvStandbyTest, TurnedOffOverTheNetworkOnlyRspw2KeepsTakingConnections) {
    for (const int setting : {0, 1, 2}) {
        SCOPED_TRACE(setting);
        SimulatedTv tv({.powerOnSetting = setting});
        RawClient client(tv.Port());
        ASSERT_EQ(client.Ask("POWR0   "), "OK\r");
        if (setting != 2) {
            EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
            // The connection that turned it off is still there, and POWR1 is refused on it.
            EXPECT_EQ(client.Ask("POWR?   "), "0\r");
            EXPECT_EQ(client.Ask("POWR1   "), "ERR\r");
            EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
            continue;
        }
        RawClient next(tv.Port());
        RunSteps(tv, next,
                 {
                     {"POWR?   ", "0\r", {}},
                     {"VOLM????", "ERR\r", {}},
                     {"MUTE1   ", "ERR\r", {}},
                     {"RCKY33  ", "ERR\r", {}},
                     {"IAVD1   ", "ERR\r", {}},
                     {"TVNM1   ", "ERR\r", {}},
                     {"POWR1   ", "OK\r", [](TvState& s) { s.power = true; }},
                     {"VOLM????", "20\r", {}},
                 });
    }
}

TEST(TvStandbyTest, StartsInTheStandbyItIsGiven) {
    {
        SimulatedTv tv({.standby = true, .powerOnSetting = 0});
        EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
        EXPECT_FALSE(tv.State().power);
        // A test may turn it on from outside, as its own remote would.
        tv.SetPower(true);
        RawClient client(tv.Port());
        EXPECT_EQ(client.Ask("POWR?   "), "1\r");
        tv.SetPower(false);
        EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
        EXPECT_EQ(client.Ask("POWR?   "), "0\r");
    }
    {
        SimulatedTv tv({.standby = true});
        RawClient client(tv.Port());
        EXPECT_EQ(client.Ask("POWR?   "), "0\r");
        EXPECT_EQ(client.Ask("RSPW?   "), "2\r");
    }
}

TEST(TvStandbyTest, Rspw2SentOnAnOpenConnectionOpensThePortAgain) {
    SimulatedTv tv({.standby = true, .powerOnSetting = 0});
    tv.SetPower(true);
    RawClient client(tv.Port());
    // Taken by the TV before it goes to standby, which resets the connections it has not taken yet.
    ASSERT_TRUE(tv.WaitForOpenConnections(1, kPatience));
    tv.SetPower(false);
    ASSERT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
    EXPECT_EQ(client.Ask("RSPW2   "), "OK\r");
    RawClient next(tv.Port());
    EXPECT_EQ(next.Ask("POWR1   "), "OK\r");
    EXPECT_TRUE(tv.State().power);
}

Options StartingIn(milliseconds time) {
    Options options;
    options.standby = true;
    options.model.startTime = time;
    return options;
}

TEST(TvStartTest, AfterPowerOnTheTvTakesNoConnectionUntilItHasStarted) {
    constexpr milliseconds kStart{200};
    SimulatedTv tv(StartingIn(kStart));
    RawClient client(tv.Port());
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
    EXPECT_TRUE(tv.State().startingUp);
    // Like a TV that boots: the power reads 0, the rest is ERR, and no new connection is taken.
    EXPECT_EQ(client.Ask("POWR?   "), "0\r");
    EXPECT_EQ(client.Ask("VOLM????"), "ERR\r");
    EXPECT_EQ(client.Ask("POWR1   "), "OK\r");
    EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);

    ASSERT_TRUE(tv.WaitForPower(true, kPatience));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, kStart);
    EXPECT_FALSE(tv.State().startingUp);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    RawClient next(tv.Port());
    EXPECT_EQ(next.Ask("VOLM????"), "20\r");
}

TEST(TvStartTest, PowerOffDuringTheStartStopsIt) {
    constexpr milliseconds kStart{100};
    SimulatedTv tv(StartingIn(kStart));
    RawClient client(tv.Port());
    ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
    ASSERT_EQ(client.Ask("POWR0   "), "OK\r");
    EXPECT_FALSE(tv.WaitForPower(true, 3 * kStart));
    EXPECT_FALSE(tv.State().startingUp);
    RawClient next(tv.Port());
    EXPECT_EQ(next.Ask("POWR?   "), "0\r");
}

}  // namespace
}  // namespace kelvarin::tvsim
