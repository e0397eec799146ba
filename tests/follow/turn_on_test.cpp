// The TV on as the PC comes back: tried again quietly until the TV answers (the network comes back seconds after a
// wake) and then to the PC's input while it warms up, within the 30 s; one notice only when it finally failed; a TV
// that someone watches on another input left alone; the PC coming back in more than one way turns it on once.
#include "core/follow/turn_on.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/follow/follow_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const std::string kToInput3 = "IAVD3   ";

tvsim::Options StandbyTv(int powerOnSetting) {
    tvsim::Options options;
    options.standby = true;
    options.powerOnSetting = powerOnSetting;
    return options;
}

long CountOf(const std::vector<std::string>& frames, const std::string& frame) {
    return std::count(frames.begin(), frames.end(), frame);
}

TEST(TurnOn, AWakeTriesAgainUntilTheTvListensThenSwitchesToThePcsInput) {
    // In standby without network power-on allowed it takes no connection: as a TV that the PC's network does not
    // reach yet.
    FollowSession s(FollowLines({{"FollowOnAtWake", "1"}, {"FollowPcInput", "3"}}), StandbyTv(0));
    s.host.SetInstant(TimerId::PcFollow, true);
    const double woke = s.host.Clock();
    s.PostPc(PcEvent::Woke);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.StartsOf(TimerId::PcFollow).size() >= 4; }));
    EXPECT_TRUE(s.tv.Received().empty());
    // The network is back; the TV warms up for a while after POWR1.
    s.tv.AnswerErrTo(kToInput3);
    s.tv.SetPower(true);
    ASSERT_TRUE(s.host.RunUntil([&] { return CountOf(s.tv.Received(), kToInput3) >= 2; }));
    s.tv.ClearReplies();
    s.host.RunUntilIdle();
    const std::vector<std::string> received = s.tv.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), kOn);
    EXPECT_EQ(CountOf(received, kOn), 1) << "POWR1 once it was answered";
    EXPECT_EQ(CountOf(received, kToInput3), static_cast<long>(received.size()) - 1);
    EXPECT_GE(CountOf(received, kToInput3), 3);
    EXPECT_TRUE(s.tv.State().power);
    EXPECT_EQ(s.tv.State().input, "AV3");
    EXPECT_TRUE(s.host.Reports().empty()) << "quietly";
    EXPECT_LT(s.host.Clock() - woke, kTurnOnSeconds);
    for (const uint32_t ms : s.host.StartsOf(TimerId::PcFollow)) EXPECT_EQ(ms, kTurnOnRetryMs);
}

TEST(TurnOn, AFailedTurnOnIsToldOnceAtTheEnd) {
    struct Case {
        const char* name;
        bool reachable;
        std::string notice;
    };
    const Case cases[] = {
        {"never reached", false,
         "Kelvarin :: Error: Your TV did not answer for 30 seconds, so it was not turned on for this PC."},
        {"on, but never took the input", true,
         "Kelvarin :: Error: Your TV was turned on, but it did not switch to input 3 within 30 seconds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowSession s(FollowLines({{"FollowOnAtUnlock", "1"}, {"FollowPcInput", "3"}}), {}, "",
                        c.reachable ? std::nullopt : std::optional<uint16_t>(tvsim::ClosedPort()));
        s.tv.AnswerErrTo(kToInput3);
        s.host.SetInstant(TimerId::PcFollow, true);
        const double unlocked = s.host.Clock();
        s.PostPc(PcEvent::Unlocked);
        ASSERT_TRUE(s.host.RunUntil([&] { return s.host.StartsOf(TimerId::PcFollow).size() >= 10; }));
        EXPECT_TRUE(s.host.Reports().empty()) << "nothing told while it is tried again";
        s.host.RunUntilIdle(20);
        EXPECT_EQ(s.host.Reports(), std::vector<std::string>{c.notice});
        const double tried = s.host.Clock() - unlocked;
        EXPECT_GE(tried, kTurnOnSeconds - 2);
        EXPECT_LE(tried, kTurnOnSeconds + 2);
        // Nothing more: the next unlock starts anew.
        s.host.RunUntilIdle();
        EXPECT_EQ(s.host.Reports().size(), 1U);
    }
}

TEST(TurnOn, TheGuardLeavesATvThatShowsAnotherInputAlone) {
    struct Case {
        const char* name;
        bool standby;
        std::string shows;
        bool cannotTell;
        std::vector<std::string> received;
        std::string showsAfter;
    };
    const Case cases[] = {
        {"on, another input: someone watches it", false, "AV2", false, {kAskPower, kAskInput}, "AV2"},
        {"on, the PC's input already", false, "AV3", false, {kAskPower, kAskInput}, "AV3"},
        {"on, cannot tell", false, "AV2", true, {kAskPower, kAskInput, kOn, kToInput3}, "AV3"},
        {"in standby", true, "AV2", false, {kAskPower, kOn, kToInput3}, "AV3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowSession s(
            FollowLines({{"FollowOnAtWake", "1"}, {"FollowOnlyWhenShowingPc", "1"}, {"FollowPcInput", "3"}}),
            c.standby ? StandbyTv(2) : tvsim::Options{});
        tvsim::TvState state = s.tv.State();
        state.input = c.shows;
        s.tv.SetState(state);
        if (c.cannotTell) s.tv.AnswerErrTo(kAskInput);
        s.Pc(PcEvent::Woke);
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_EQ(s.tv.State().input, c.showsAfter);
        EXPECT_TRUE(s.host.Reports().empty());
    }
}

TEST(TurnOn, ThePcComingBackInSeveralWaysTurnsTheTvOnOnce) {
    FollowSession s(FollowLines({{"FollowOnAtWake", "1"}, {"FollowOnAtUnlock", "1"}}), StandbyTv(2));
    s.tv.AnswerAfter(milliseconds(100));
    // A wake, the unlock, the screen on: one POWR1, also while the first is under way.
    s.PostPc(PcEvent::Woke);
    s.PostPc(PcEvent::Unlocked);
    s.PostPc(PcEvent::ScreenOn);
    s.host.RunUntilIdle();
    s.Pc(PcEvent::InputAgain);
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{kOn});
    // Locked (no turn-off chosen) and unlocked: the user may have turned the TV off meanwhile.
    s.Pc(PcEvent::Locked);
    s.Pc(PcEvent::Unlocked);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{kOn, kOn}));
}

TEST(TurnOn, ThePcLeavingAgainEndsTheTries) {
    FollowSession s(FollowLines({{"FollowOnAtWake", "1"}}), {}, "", tvsim::ClosedPort());
    s.host.SetInstant(TimerId::PcFollow, true);
    s.PostPc(PcEvent::Woke);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.StartsOf(TimerId::PcFollow).size() >= 3; }));
    s.PostPc(PcEvent::Sleeping);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.pcLetGoes, 1);
    EXPECT_LT(s.host.StartsOf(TimerId::PcFollow).size(), 6U);
    EXPECT_TRUE(s.host.Reports().empty()) << "no notice for a turn-on given up";
}

}  // namespace
}  // namespace kelvarin::testing
