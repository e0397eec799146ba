// logind's watch against python3-dbusmock's logind on a private system bus: the signals heard as watched, the
// session's lock, the delay inhibitor taken, kept, let go and taken again, and a logind that is not there, that
// refuses or that does not answer.
#include "platform/qt_power/logind_watch.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "tests/qt/mock_logind.h"

namespace kelvarin::qt {
namespace {

using testing::MockLogind;

const QString kSleep = QStringLiteral("PrepareForSleep");
const QString kShutdown = QStringLiteral("PrepareForShutdown");

std::string Lock(const std::string& what) { return what + "|Kelvarin|Turning the TV off|delay"; }

class LogindWatchTest : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("XDG_SESSION_ID"); }

    // The held locks come to be `expected` (a lock is taken without waiting, and closed at once).
    void ExpectHeld(const std::vector<std::string>& expected) {
        (void)QTest::qWaitFor([&] { return logind.Inhibitors() == expected; }, 5000);
        EXPECT_EQ(logind.Inhibitors(), expected);
    }
    // The session is looked up without waiting: listened to once logind has answered.
    void WaitForSession() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return logind.Calls().contains(QStringLiteral("GetSession")); }, 5000));
        logind.Barrier();
    }

    MockLogind logind;
    std::vector<PcEvent> heard;
    LogindWatch watch{[this](PcEvent event) { heard.push_back(event); }};
};

TEST_F(LogindWatchTest, SleepAndShutdownHeardOnlyAsWatched) {
    struct Case {
        const char* name;
        PcWatch watch;
        std::vector<std::pair<QString, bool>> sent;
        std::vector<PcEvent> expected;
    };
    const Case cases[] = {
        {"sleep and the wake", {.sleep = true}, {{kSleep, true}, {kSleep, false}}, {PcEvent::Sleeping, PcEvent::Woke}},
        {"shutdown", {.shutdown = true}, {{kShutdown, true}}, {PcEvent::ShuttingDown}},
        {"a shutdown that did not happen tells nothing more",
         {.shutdown = true},
         {{kShutdown, true}, {kShutdown, false}},
         {PcEvent::ShuttingDown}},
        {"sleep watched, shutdown not", {.sleep = true}, {{kShutdown, true}, {kSleep, true}}, {PcEvent::Sleeping}},
        {"shutdown watched, sleep not",
         {.shutdown = true},
         {{kSleep, true}, {kSleep, false}, {kShutdown, true}},
         {PcEvent::ShuttingDown}},
        {"only the lock watched", {.lock = true}, {{kSleep, true}, {kShutdown, true}}, {}},
        {"nothing watched", {}, {{kSleep, true}, {kSleep, false}, {kShutdown, true}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PcEvent> events;
        LogindWatch rowWatch([&events](PcEvent event) { events.push_back(event); });
        rowWatch.Watch(c.watch);
        for (const auto& [signal, start] : c.sent) logind.Prepare(signal, start);
        logind.Barrier();
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(LogindWatchTest, WatchingNothingMoreStopsListening) {
    watch.Watch({.sleep = true, .shutdown = true, .lock = true});
    watch.Watch({});
    logind.Prepare(kSleep, true);
    logind.Prepare(kShutdown, true);
    logind.Barrier();
    EXPECT_TRUE(heard.empty());
}

TEST_F(LogindWatchTest, TheProgramsSessionLocksAndUnlocks) {
    struct Case {
        const char* name;
        const char* method;
        QVariantList arguments;
        PcEvent expected;
    };
    const Case cases[] = {
        {"logind's Lock", "Lock", {}, PcEvent::Locked},
        {"logind's Unlock", "Unlock", {}, PcEvent::Unlocked},
        {"the locker's LockedHint set", "SetLockedHint", {true}, PcEvent::Locked},
        {"the locker's LockedHint cleared", "SetLockedHint", {false}, PcEvent::Unlocked},
    };
    logind.AddSession(QStringLiteral("c7"));
    logind.AddSession(QStringLiteral("c8"));
    qputenv("XDG_SESSION_ID", "c7");
    watch.Watch({.lock = true});
    WaitForSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Another session's is not this program's.
        logind.CallSession(QStringLiteral("c8"), QString::fromLatin1(c.method), c.arguments);
        logind.CallSession(QStringLiteral("c7"), QString::fromLatin1(c.method), c.arguments);
        logind.Barrier();
        EXPECT_EQ(heard, std::vector{c.expected});
    }
    heard.clear();
    watch.Watch({.sleep = true});
    logind.CallSession(QStringLiteral("c7"), QStringLiteral("Lock"));
    logind.Barrier();
    EXPECT_TRUE(heard.empty()) << "the lock is heard when no more watched";
}

TEST_F(LogindWatchTest, WithoutASessionIdLogindChoosesTheSession) {
    // The mock answers GetSession(name) with the path of that name: its session "auto" plays logind's choice.
    logind.AddSession(QStringLiteral("auto"));
    qunsetenv("XDG_SESSION_ID");
    watch.Watch({.lock = true});
    WaitForSession();
    logind.CallSession(QStringLiteral("auto"), QStringLiteral("Lock"));
    logind.Barrier();
    EXPECT_EQ(heard, std::vector{PcEvent::Locked});
}

TEST_F(LogindWatchTest, TheHoldNamesWhatIsWatched) {
    struct Case {
        const char* name;
        PcWatch watch;
        std::vector<std::string> held;
    };
    const Case cases[] = {
        {"sleep", {.sleep = true, .holdSleep = true}, {Lock("sleep")}},
        {"shutdown", {.shutdown = true, .holdSleep = true}, {Lock("shutdown")}},
        {"both", {.sleep = true, .shutdown = true, .holdSleep = true}, {Lock("sleep:shutdown")}},
        {"no hold asked", {.sleep = true, .shutdown = true, .lock = true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LogindWatch rowWatch([](PcEvent) {});
            rowWatch.Watch(c.watch);
            ExpectHeld(c.held);
        }
        ExpectHeld({});
    }
    // Asked by no row without a hold: no lock is even asked for when none is wanted.
    logind.Barrier();
    EXPECT_EQ(logind.Calls().count(QStringLiteral("Inhibit")), 3);
}

TEST_F(LogindWatchTest, SleepHeldUntilLetGoAndHeldAgainAfterTheWake) {
    watch.Watch({.sleep = true, .holdSleep = true});
    ExpectHeld({Lock("sleep")});
    // Not at hand: nothing to let go.
    watch.LetGo();
    logind.Barrier();
    EXPECT_EQ(logind.Inhibitors(), std::vector{Lock("sleep")});

    logind.Prepare(kSleep, true);
    logind.Barrier();
    EXPECT_EQ(heard, std::vector{PcEvent::Sleeping});
    EXPECT_EQ(logind.Inhibitors(), std::vector{Lock("sleep")}) << "let go before the TV was told";
    watch.LetGo();
    ExpectHeld({});
    // Options changed while the PC goes to sleep: still nothing held until the wake.
    watch.Watch({.sleep = true, .shutdown = true, .holdSleep = true});
    logind.Barrier();
    EXPECT_TRUE(logind.Inhibitors().empty());

    logind.Prepare(kSleep, false);
    ExpectHeld({Lock("sleep:shutdown")});
    EXPECT_EQ(heard, (std::vector{PcEvent::Sleeping, PcEvent::Woke}));
}

TEST_F(LogindWatchTest, ShutdownHeldUntilLetGoAndHeldAgainWhenItDidNotHappen) {
    watch.Watch({.shutdown = true, .holdSleep = true});
    ExpectHeld({Lock("shutdown")});
    logind.Prepare(kShutdown, true);
    logind.Barrier();
    EXPECT_EQ(heard, std::vector{PcEvent::ShuttingDown});
    watch.LetGo();
    ExpectHeld({});
    logind.Prepare(kShutdown, false);
    ExpectHeld({Lock("shutdown")});
}

TEST_F(LogindWatchTest, OneLockForWhatIsAskedNow) {
    watch.Watch({.sleep = true, .holdSleep = true});
    watch.Watch({.sleep = true, .shutdown = true, .holdSleep = true});
    ExpectHeld({Lock("sleep:shutdown")});
    watch.Watch({.sleep = true, .holdSleep = true});
    ExpectHeld({Lock("sleep")});
    watch.Watch({.sleep = true});
    ExpectHeld({});
    watch.Watch({});
    ExpectHeld({});
}

TEST_F(LogindWatchTest, RefusedLockStillHearsSleep) {
    logind.RefuseInhibit();
    watch.Watch({.sleep = true, .holdSleep = true});
    logind.Prepare(kSleep, true);
    logind.Barrier();
    watch.LetGo();
    logind.Prepare(kSleep, false);
    logind.Barrier();
    EXPECT_EQ(heard, (std::vector{PcEvent::Sleeping, PcEvent::Woke}));
    EXPECT_TRUE(logind.Inhibitors().empty());
}

TEST_F(LogindWatchTest, LogindNotAnsweringHoldsNothingBack) {
    logind.Stop();
    watch.Watch({.sleep = true, .shutdown = true, .lock = true, .holdSleep = true});
    bool looped = false;
    QTimer::singleShot(0, [&looped] { looped = true; });
    EXPECT_TRUE(QTest::qWaitFor([&looped] { return looped; }, 2000)) << "Qt's loop stood still";
    watch.LetGo();
    watch.Watch({});
    logind.Continue();
    logind.Barrier();
    // It took the ask, and the lock it gave late was closed.
    EXPECT_TRUE(logind.Calls().contains(QStringLiteral("Inhibit")));
    ExpectHeld({});
    EXPECT_TRUE(heard.empty());
}

// Run twice: on a system bus without logind, and with --no-system-bus where the bus's socket is not there.
// Nothing is heard, and nothing waits.
TEST(NoLogind, NothingHeardNothingHeld) {
    std::vector<PcEvent> heard;
    LogindWatch watch([&heard](PcEvent event) { heard.push_back(event); });
    watch.Watch({.sleep = true, .shutdown = true, .lock = true, .holdSleep = true});
    QTest::qWait(200);
    watch.LetGo();
    watch.Watch({});
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace kelvarin::qt
