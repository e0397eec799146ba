// The seconds after a TV turns on, as a client meets them: it is on (POWR? reads 1) and takes connections, but
// answers ERR to all but the power commands until it has warmed up. And a TV that is off the network for a
// while, as after the PC's wake: its port refuses, its open connections are reset, magic packets are lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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
using Clock = std::chrono::steady_clock;

// What the TV reports without a command, in order.
class Events {
public:
    // The tests call this before building the TV from the options. The handler holds a pointer to
    // this object, so each test declares its Events before the TV, which is then destroyed first.
    void Hear(Options& options) {
        options.onEvent = [this](const std::string& event, const TvState&) {
            {
                // The inner block ends the lock before the notify, so a woken waiter does not run
                // straight into a mutex that is still held.
                const std::lock_guard lock(mutex_);
                events_.push_back(event);
            }
            heard_.notify_all();
        };
    }
    // The count is checked before sleeping as well, so events that came earlier are not missed.
    // False means kPatience ran out with fewer than that.
    bool WaitFor(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return heard_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
    }
    // Hands out a copy made under the lock, so a test can compare it while the TV's events may
    // still be arriving.
    std::vector<std::string> Heard() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    // Guards events_; mutable, like the condition variable, so that the const readers can lock and
    // wait.
    mutable std::mutex mutex_;
    mutable std::condition_variable heard_;
    std::vector<std::string> events_;
};

// The TV begins in standby, so the test's own POWR1 decides when the warm-up starts. With the
// default start time of zero, it is on as soon as that command is answered.
Options WarmingUpIn(milliseconds warmUp, milliseconds start = milliseconds(0)) {
    Options options;
    options.standby = true;
    options.model.startTime = start;
    options.model.warmUpTime = warmUp;
    return options;
}

TEST(TvWarmUpTest, OnlyThePowerCommandsAreTakenUntilItHasWarmedUp) {
    // The commands expected to get ERR must all be answered within this time, the second client's
    // included.
    constexpr milliseconds kWarmUp{300};
    SimulatedTv tv(WarmingUpIn(kWarmUp));
    RawClient client(tv.Port());
    // Taken before POWR1 is sent, so the time measured from here cannot come out shorter than the
    // warm-up itself.
    const auto asked = Clock::now();
    RunSteps(tv, client,
             {
                 {"POWR1   ", "OK\r",
                  [](TvState& s) {
                      s.power = true;
                      s.warmingUp = true;
                  }},
                 {"POWR?   ", "1\r", {}},
                 {"POWR????", "1\r", {}},
                 {"POWR1   ", "OK\r", {}},
                 {"VOLM????", "ERR\r", {}},
                 {"VOLM030 ", "ERR\r", {}},
                 {"IAVD?   ", "ERR\r", {}},
                 {"IAVD1   ", "ERR\r", {}},
                 {"MUTE1   ", "ERR\r", {}},
                 {"RCKY33  ", "ERR\r", {}},
                 {"TVNM1   ", "ERR\r", {}},
                 {"RSPW?   ", "ERR\r", {}},
                 {"POWR2   ", "ERR\r", {}},
             });
    // It takes connections meanwhile, and answers them the same.
    RawClient next(tv.Port());
    // A new connection is refused in the same way: the warm-up belongs to the TV, not to the
    // connection that turned it on.
    EXPECT_EQ(next.Ask("VOLM????"), "ERR\r");
    EXPECT_EQ(next.Ask("POWR?   "), "1\r");

    ASSERT_TRUE(tv.WaitForWarmUp(kPatience));
    EXPECT_GE(Clock::now() - asked, kWarmUp);
    EXPECT_FALSE(tv.State().warmingUp);
    // The client from before the warm-up goes on with the same connection. The volume still reads
    // 20, so the refused VOLM030 changed nothing, and the IAVD1 that got ERR is now taken.
    RunSteps(tv, client,
             {
                 {"VOLM????", "20\r", {}},
                 {"IAVD1   ", "OK\r", [](TvState& s) { s.input = "AV1"; }},
                 {"IAVD?   ", "1\r", {}},
             });
}

TEST(TvWarmUpTest, PowerOffEndsTheWarmUpAndTheNextStartWarmsUpAgain) {
    constexpr milliseconds kWarmUp{200};
    SimulatedTv tv(WarmingUpIn(kWarmUp));
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"POWR1   ", "OK\r",
                  [](TvState& s) {
                      s.power = true;
                      s.warmingUp = true;
                  }},
                 {"POWR0   ", "OK\r",
                  [](TvState& s) {
                      // Power off in the middle of a warm-up clears both flags in one step; a TV
                      // in standby is never left warming up here.
                      s.power = false;
                      s.warmingUp = false;
                  }},
                 {"POWR?   ", "0\r", {}},
                 {"RSPW?   ", "2\r", {}},
             });
    // Long past the first warm-up's end: the second took the whole time again.
    ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
    const auto again = Clock::now();
    ASSERT_TRUE(tv.WaitForWarmUp(kPatience));
    EXPECT_GE(Clock::now() - again, kWarmUp);
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
}

TEST(TvWarmUpTest, ATvThatTakesTimeToStartWarmsUpOnceStarted) {
    constexpr milliseconds kStart{100};
    constexpr milliseconds kWarmUp{200};
    Options options = WarmingUpIn(kWarmUp, kStart);
    Events events;
    events.Hear(options);
    SimulatedTv tv(options);
    RawClient client(tv.Port());
    const auto asked = Clock::now();
    ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
    // POWR1 is acknowledged at once, but for the 100 ms of the start the TV still reads as off.
    EXPECT_EQ(client.Ask("POWR?   "), "0\r");
    ASSERT_TRUE(tv.WaitForPower(true, kPatience));
    EXPECT_TRUE(tv.State().warmingUp);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.Ask("VOLM????"), "ERR\r");
    ASSERT_TRUE(tv.WaitForWarmUp(kPatience));
    // The two times follow one another: 100 ms to start and then 200 ms to warm up, so at least
    // 300 ms from the command.
    EXPECT_GE(Clock::now() - asked, kStart + kWarmUp);
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"started", "warmed up"}));
}

TEST(TvWarmUpTest, WithoutAWarmUpTimeItTakesCommandsAtOnceAndTheTestsPowerNeedsNone) {
    {
        SimulatedTv tv({.standby = true});
        RawClient client(tv.Port());
        ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
        EXPECT_FALSE(tv.State().warmingUp);
        EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    }
    {
        // A minute is far longer than the steps here take, so the 20 at the end can only come from
        // SetPower skipping the warm-up, not from its running out.
        SimulatedTv tv(WarmingUpIn(std::chrono::minutes(1)));
        RawClient client(tv.Port());
        ASSERT_EQ(client.Ask("POWR1   "), "OK\r");
        ASSERT_TRUE(tv.State().warmingUp);
        // As a test's own remote: on at once.
        tv.SetPower(true);
        EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    }
}

Options WakingOnLan() {
    Options options;
    options.wakeOnLan = WakeOnLanSetting{};
    return options;
}

TEST(TvNetworkTest, OffTheNetworkItRefusesResetsAndLosesPacketsThenComesBack) {
    constexpr milliseconds kAway{300};
    Options options = WakingOnLan();
    Events events;
    events.Hear(options);
    SimulatedTv tv(options);
    RawClient open(tv.Port());
    ASSERT_EQ(open.Ask("POWR0   "), "OK\r");
    // Taken after POWR0, so the state to come back to is standby.
    const TvState before = tv.State();

    const auto left = Clock::now();
    tv.LeaveNetwork(kAway);
    // The connection must end with a reset, not with an orderly close.
    EXPECT_EQ(open.WaitForEnd(), testing::Ending::kReset);
    EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
    // A datagram's sender learns nothing of its loss, so the loss is checked later by the packet
    // count and by the event.
    testing::SendDatagram(tv.WakeOnLanPort(), testing::MagicPacket(kDefaultMac));
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));

    // Back once the time is over, in the state it had: in standby, which takes connections with RSPW2.
    int error = ECONNREFUSED;
    // Any result but a refusal ends the loop, so a different error shows up in the assertion below
    // instead of being retried until the patience is gone.
    while (error == ECONNREFUSED && Clock::now() - left < kPatience) {
        error = ConnectError(tv.Port());
        if (error == ECONNREFUSED) std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_EQ(error, 0);
    EXPECT_GE(Clock::now() - left, kAway);
    EXPECT_EQ(tv.MagicPacketsReceived(), 0) << "the packet sent while away was lost";
    // Neither the absence nor the lost magic packet turned the TV on.
    EXPECT_EQ(tv.State(), before);
    RawClient back(tv.Port());
    EXPECT_EQ(back.Ask("POWR?   "), "0\r");
    EXPECT_EQ(back.Ask("POWR1   "), "OK\r");
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"off the network for 300 ms", "datagram lost: off the network",
                                                        "back on the network"}));
}

TEST(TvNetworkTest, BackOnTheNetworkAStandbyThatRefusesStillRefuses) {
    Options options{.standby = true, .powerOnSetting = 0};
    Events events;
    events.Hear(options);
    SimulatedTv tv(options);
    tv.LeaveNetwork(milliseconds(50));
    // Leaving is the first event and coming back the second. The port cannot show the return here,
    // since it refuses both before and after.
    ASSERT_TRUE(events.WaitFor(2));
    EXPECT_EQ(events.Heard().back(), "back on the network");
    EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
    // This standby takes no connections, so POWR1 could not reach it; the test turns the TV on
    // directly, and the port then opens.
    tv.SetPower(true);
    RawClient client(tv.Port());
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
}

}  // namespace
}  // namespace kelvarin::tvsim
