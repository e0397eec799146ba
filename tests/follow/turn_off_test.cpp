// The TV off as the PC sleeps, shuts down or locks: the guard that asks what the TV shows first, the sleep that goes
// ahead of what waits, and the PC let go once, after the TV's last word or at the bound.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/follow/pc_follower.h"
#include "tests/follow/follow_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

// Sends the PC's events into a running session and checks three things together: the frames the TV
// received, its power afterwards, and how often the host was told to let the PC go. Pc() runs an
// event to its end, while PostPc() only queues it, for the tests that look at the program midway
// or let events overlap. A sleep or shutdown is let go exactly once, whether the TV was turned
// off, left alone or never reached; a lock or idle time holds nothing. Delays in the simulated TV
// and timers made due by hand take the place of long waits.
enum class TvAnswers { AsItIs, Err, Never, Unreachable };

TEST(TurnOff, TheGuardTurnsOffOnlyATvThatShowsThePc) {
    struct Case {
        const char* name;
        const char* onlyWhenShowingPc;
        const char* pcInput;
        const char* whenTvCannotTell;
        std::string shows;  // the TV's input
        TvAnswers answers;
        std::vector<std::string> received;
    };
    // The guard works only with an input to compare: with 0 the TV is turned off unasked. "off"
    // for a TV that cannot tell applies to an ERR answer alone; a TV that stays silent gets no
    // POWR0, even with "off" chosen.
    const Case cases[] = {
        {"the PC's input", "1", "2", "leave", "AV2", TvAnswers::AsItIs, {kAskInput, kOff}},
        {"another input: someone watches it", "1", "2", "off", "AV5", TvAnswers::AsItIs, {kAskInput}},
        {"cannot tell, left as chosen", "1", "2", "leave", "AV2", TvAnswers::Err, {kAskInput}},
        {"cannot tell, off as chosen", "1", "2", "off", "AV2", TvAnswers::Err, {kAskInput, kOff}},
        {"no answer", "1", "2", "off", "AV2", TvAnswers::Never, {kAskInput}},
        {"not reachable", "1", "2", "off", "AV2", TvAnswers::Unreachable, {}},
        {"no guard", "0", "2", "leave", "AV5", TvAnswers::AsItIs, {kOff}},
        {"a guard without the PC's input", "1", "0", "leave", "AV5", TvAnswers::AsItIs, {kOff}},
    };
    // The guard decides alike for both events; what differs is that only the sleep has the PC
    // waiting.
    for (const PcEvent event : {PcEvent::Sleeping, PcEvent::Locked}) {
        const bool sleep = event == PcEvent::Sleeping;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sleep ? "sleep, " : "lock, ") + c.name);
            const std::string lines = FollowLines({{"FollowOffAtSleep", "1"},
                                                   {"FollowOffAtLock", "1"},
                                                   {"FollowOnlyWhenShowingPc", c.onlyWhenShowingPc},
                                                   {"FollowPcInput", c.pcInput},
                                                   {"FollowWhenTvCannotTell", c.whenTvCannotTell}});
            FollowSession s(
                lines, {}, "",
                c.answers == TvAnswers::Unreachable ? std::optional<uint16_t>(tvsim::ClosedPort()) : std::nullopt);
            tvsim::TvState state = s.tv.State();
            state.input = c.shows;
            s.tv.SetState(state);
            if (c.answers == TvAnswers::Err) s.tv.AnswerErrTo(kAskInput);
            if (c.answers == TvAnswers::Never) s.tv.NeverAnswer(true);
            s.Pc(event);
            EXPECT_EQ(s.tv.Received(), c.received);
            // Derived from the last frame: {kAskInput, kOff} means off, {kAskInput} or nothing
            // means the TV must still be on.
            const bool off = !c.received.empty() && c.received.back() == kOff;
            EXPECT_EQ(s.tv.State().power, !off);
            EXPECT_TRUE(s.host.Reports().empty()) << "nothing is told: the user is leaving";
            EXPECT_FALSE(s.app->FailureReported());
            EXPECT_EQ(s.host.pcLetGoes, sleep ? 1 : 0);
            EXPECT_FALSE(s.app->Busy());
        }
    }
}

TEST(TurnOff, ThePcIsLetGoOnceAfterTheTvsLastWord) {
    struct Case {
        const char* name;
        PcEvent event;
        std::string lines;
        std::vector<std::string> received;
    };
    const Case cases[] = {
        {"sleep", PcEvent::Sleeping, FollowLines({{"FollowOffAtSleep", "1"}}), {kOff}},
        {"shutdown", PcEvent::ShuttingDown, FollowLines({{"FollowOffAtShutdown", "1"}}), {kOff}},
        {"sleep, guarded",
         PcEvent::Sleeping,
         FollowLines({{"FollowOffAtSleep", "1"}, {"FollowOnlyWhenShowingPc", "1"}, {"FollowPcInput", "1"}}),
         {kAskInput, kOff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowSession s(c.lines);
        s.tv.SetState([&] {
            tvsim::TvState state = s.tv.State();
            state.input = "AV1";
            return state;
        }());
        // The delay opens a gap between a frame's arrival and its answer, and the check for "still
        // held" falls into that gap.
        s.tv.AnswerAfter(milliseconds(150));
        s.PostPc(c.event);
        // Stops as soon as the last expected frame has arrived, or when the PC was let go too
        // early, so that such a failure shows in the next check and not as a timeout.
        ASSERT_TRUE(
            s.host.RunUntil([&] { return s.tv.Received().size() == c.received.size() || s.host.pcLetGoes > 0; }));
        EXPECT_EQ(s.host.pcLetGoes, 0) << "held while the TV has not answered its last command";
        s.host.RunUntilIdle();
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_EQ(s.host.pcLetGoes, 1);
        // One start for the whole turn-off: in the guarded case the question and the POWR0 share
        // one bound and do not get one each.
        EXPECT_EQ(s.host.StartsOf(TimerId::PcHold), std::vector<uint32_t>{kPcHoldMs});
        EXPECT_FALSE(s.tv.State().power);
    }
}

// The host may be holding the PC for an event that leads to no turn-off, so it has to be let go
// here too, without a frame and without starting the hold timer.
TEST(TurnOff, ThePcIsLetGoAtOnceWhenNoOptionNeedsATurnOff) {
    struct Case {
        const char* name;
        PcEvent event;
        std::string lines;
    };
    const Case cases[] = {
        {"a sleep watched only for the wake", PcEvent::Sleeping, FollowLines({{"FollowOnAtWake", "1"}})},
        {"a shutdown, only the sleep chosen", PcEvent::ShuttingDown, FollowLines({{"FollowOffAtSleep", "1"}})},
        {"a sleep, only the shutdown chosen", PcEvent::Sleeping, FollowLines({{"FollowOffAtShutdown", "1"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowSession s(c.lines);
        s.Pc(c.event);
        EXPECT_EQ(s.host.pcLetGoes, 1);
        EXPECT_TRUE(s.tv.Received().empty());
        EXPECT_TRUE(s.host.StartsOf(TimerId::PcHold).empty());
    }
}

TEST(TurnOff, ATvThatNeverAnswersHoldsThePcNoLongerThanTheBound) {
    tvsim::NeverAcceptingServer silent;
    FollowSession s(FollowLines({{"FollowOffAtSleep", "1"}}), {}, "", silent.Port());
    s.PostPc(PcEvent::Sleeping);
    ASSERT_TRUE(s.host.RunUntil([&] { return !s.host.StartsOf(TimerId::PcHold).empty(); }));
    EXPECT_EQ(s.host.StartsOf(TimerId::PcHold), std::vector<uint32_t>{kPcHoldMs});
    // The condition is never true, so this just lets the loop run for 0.3 s.
    s.host.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(s.host.pcLetGoes, 0) << "the connect is still under way";
    // Makes the bound come due now instead of waiting for kPcHoldMs to pass.
    s.host.ComeDue(TimerId::PcHold);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.pcLetGoes == 1; }, 2)) << "let go at the bound";
    EXPECT_TRUE(s.app->Busy()) << "while the TV's connect still hangs";
    // Ends the hanging connect. Its failure reaches the same turn-off that was let go at the
    // bound, and must neither let go a second time nor tell the user.
    s.host.ComeDue(TimerId::Exchange);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.pcLetGoes, 1) << "once, not again when the connect gave up";
    EXPECT_TRUE(s.host.Reports().empty());
}

TEST(TurnOff, ASleepDropsWhatWaitsAndGoesNext) {
    FollowSession s(FollowLines({{"FollowOffAtSleep", "1"}}));
    // Keeps the first click's exchange open while the other three and the sleep come in behind it.
    s.tv.AnswerAfter(milliseconds(100));
    for (int click = 0; click < 4; ++click) {
        s.host.Post([](App& app) { app.RemoteButtonClicked(RemoteButtonId::Mute); });
    }
    s.PostPc(PcEvent::Sleeping);
    s.host.RunUntilIdle();
    // Of five requests two are sent: the first mute, already under way, and the turn-off. The
    // three other mutes would only have used up the time the PC is held.
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"MUTE0   ", kOff}))
        << "the exchange in flight ends, the three that waited are dropped";
    EXPECT_EQ(s.host.pcLetGoes, 1);
    // The queue takes commands again afterwards.
    s.Run([](App& app) { app.RemoteButtonClicked(RemoteButtonId::Mute); });
    EXPECT_EQ(s.tv.Received().back(), "MUTE0   ");
}

TEST(TurnOff, ALockHeardTwiceTurnsOffOnceUntilThePcIsBack) {
    FollowSession s(FollowLines({{"FollowOffAtLock", "1"}, {"FollowOffAtSleep", "1"}}));
    // With the answer delayed, the second lock and the blank screen can arrive while the first
    // turn-off is still under way.
    s.tv.AnswerAfter(milliseconds(100));
    // The session's lock and the screen saver's, then the screen blanks: one turn-off.
    s.PostPc(PcEvent::Locked);
    s.PostPc(PcEvent::Locked);
    s.PostPc(PcEvent::ScreenOff);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{kOff});
    // The sleep that follows the lock finds the TV turned off already.
    s.Pc(PcEvent::Sleeping);
    // No second POWR0, but the sleep is a held event of its own and is still let go.
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{kOff});
    EXPECT_EQ(s.host.pcLetGoes, 1);
    // Back, and locked again: off again.
    s.Pc(PcEvent::Woke);
    // The PC's return is what allows the next turn-off; without it the lock below would count as
    // one more of the same absence.
    s.Pc(PcEvent::Unlocked);
    s.tv.SetPower(true);
    s.Pc(PcEvent::Locked);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{kOff, kOff}));
}

// The host does the counting of the minutes, so the test delivers the event at once. Nothing is
// held for it, hence no letting go.
TEST(TurnOff, IdleTurnsTheTvOff) {
    FollowSession s(FollowLines({{"FollowOffWhenIdle", "1"}, {"FollowIdleMinutes", "20"}}));
    s.Pc(PcEvent::Idle);
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{kOff});
    EXPECT_EQ(s.host.pcLetGoes, 0);
}

}  // namespace
}  // namespace kelvarin::testing
