// The loop of the hosts without a toolkit: timers in the order they come due, sockets while they are
// watched, and neither holding the other back.
#include "platform/posix/event_loop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/link/tcp.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::posix {
namespace {

// Both ends of a connected pair of sockets; `ours` is readable once `theirs` has written.
struct SocketPair {
    // The -1 stands only until the constructor body stores the real descriptors.
    int ours = -1;
    int theirs = -1;
    SocketPair() {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ours = ends[0];
        theirs = ends[1];
    }
    ~SocketPair() {
        close(ours);
        close(theirs);
    }
    // A copy would close the same two descriptors again, by which time their numbers could belong
    // to another socket.
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    void Send() const { EXPECT_EQ(write(theirs, "x", 1), 1); }
};

// Each event is logged before its hook runs, so whatever the hook changes in the loop, the
// delivery that called it is already in the list. Without a hook the event is only logged.
struct Recorder final : EventLoop::Receiver {
    std::vector<std::string> events;
    std::function<void(TimerId)> onTimer;
    std::function<void(tcp::SocketHandle)> onSocket;

    void TimerFired(TimerId id) override {
        // An id that is neither ReopenMenu nor Exchange is logged as "notice"; the tests here use
        // that for NoticePass.
        events.push_back(id == TimerId::ReopenMenu ? "reopen" : id == TimerId::Exchange ? "exchange" : "notice");
        if (onTimer) onTimer(id);
    }
    void SocketReady(tcp::SocketHandle socket) override {
        events.push_back("socket " + std::to_string(socket));
        if (onSocket) onSocket(socket);
    }
};

// Runs the loop until it has nothing left, or gives up after `seconds` on its clock.
void RunDry(EventLoop& loop, Recorder& recorder, double seconds = 5) {
    const double end = loop.Clock() + seconds;
    // Each wait gets only the time still left, so a socket that is never unwatched ends the run at
    // the deadline instead of hanging the test. RunOnce gives false once there is nothing left to
    // wait for.
    while (loop.Clock() < end && loop.RunOnce(recorder, end - loop.Clock())) {
    }
}

// Exchange is first due at 10 ms, but its restart moves it to 60, behind NoticePass at 30, and the
// stopped ReopenMenu never shows. Hence "notice" and then "exchange", each once.
TEST(EventLoop, TimersFireOnceInTheOrderTheyComeDue) {
    EventLoop loop;
    Recorder r;
    EXPECT_FALSE(loop.RunOnce(r)) << "nothing to wait for";
    loop.StartTimer(TimerId::Exchange, 10);
    loop.StartTimer(TimerId::NoticePass, 30);
    loop.StartTimer(TimerId::ReopenMenu, 20);
    loop.StopTimer(TimerId::ReopenMenu);
    loop.StartTimer(TimerId::Exchange, 60);  // started anew: its first start no longer counts
    RunDry(loop, r);
    EXPECT_EQ(r.events, (std::vector<std::string>{"notice", "exchange"}));
    EXPECT_FALSE(loop.HasWork());
}

TEST(EventLoop, AWatchedSocketIsDeliveredWhileItIsReadyAndWatched) {
    EventLoop loop;
    Recorder r;
    SocketPair quiet;
    SocketPair talking;
    loop.WatchSocket(quiet.ours, Readiness::Readable);
    loop.WatchSocket(talking.ours, Readiness::Readable);
    loop.WatchSocket(talking.ours, Readiness::Readable);  // watched twice is watched once
    // True here means only that sockets are still watched: the limit of 0.01 seconds passed and
    // nothing was delivered.
    EXPECT_TRUE(loop.RunOnce(r, 0.01)) << "a limit ends the wait";
    EXPECT_TRUE(r.events.empty());
    talking.Send();
    int deliveries = 0;
    r.onSocket = [&](tcp::SocketHandle socket) {
        // Not read: it stays ready, and comes again until it is no longer watched.
        if (++deliveries == 2) loop.UnwatchSocket(socket);
    };
    // With the silent socket gone, the handler's unwatching at the second delivery leaves the loop
    // empty, and RunDry returns without using up its five seconds.
    loop.UnwatchSocket(quiet.ours);
    RunDry(loop, r);
    const std::string ready = "socket " + std::to_string(talking.ours);
    EXPECT_EQ(r.events, (std::vector<std::string>{ready, ready}));
}

// The byte is never read, so the socket is ready in every round, and only the timer's handler
// unwatches it. If the socket were always served first, the timer would never fire and the last
// event would be a socket's.
TEST(EventLoop, ASocketThatStaysReadyDoesNotHoldBackADueTimer) {
    EventLoop loop;
    Recorder r;
    SocketPair pair;
    pair.Send();
    loop.WatchSocket(pair.ours, Readiness::Readable);
    loop.StartTimer(TimerId::Exchange, 20);
    r.onTimer = [&](TimerId) { loop.UnwatchSocket(pair.ours); };
    RunDry(loop, r);
    ASSERT_FALSE(r.events.empty());
    // How many socket events come before the timer depends on speed, so only the last event is
    // checked.
    EXPECT_EQ(r.events.back(), "exchange");
    EXPECT_FALSE(loop.HasWork());
}

// Both sockets are ready before the loop first waits. Whichever is delivered first unwatches both,
// so the loop must not deliver the other from readiness it has already seen. The test counts one
// event and leaves open which socket it was.
TEST(EventLoop, AHandlerThatUnwatchesAnotherReadySocketKeepsItFromBeingDelivered) {
    EventLoop loop;
    Recorder r;
    SocketPair first;
    SocketPair second;
    first.Send();
    second.Send();
    loop.WatchSocket(first.ours, Readiness::Readable);
    loop.WatchSocket(second.ours, Readiness::Readable);
    r.onSocket = [&](tcp::SocketHandle) {
        loop.UnwatchSocket(first.ours);
        loop.UnwatchSocket(second.ours);
    };
    RunDry(loop, r);
    EXPECT_EQ(r.events.size(), 1U);
}

TEST(EventLoop, InstantTimersPassOnTheVirtualClockOnceNoSocketIsWatched) {
    EventLoop loop;
    Recorder r;
    SocketPair pair;
    pair.Send();
    loop.SetInstant(TimerId::NoticePass, true);
    // Timers take milliseconds, while Clock and RunOnce's limit are in seconds: this is 30
    // seconds, which the test does not really wait for.
    loop.StartTimer(TimerId::NoticePass, 30000);
    loop.WatchSocket(pair.ours, Readiness::Readable);
    ASSERT_TRUE(loop.RunOnce(r));
    EXPECT_EQ(r.events, std::vector<std::string>{"socket " + std::to_string(pair.ours)}) << "the socket is heard first";
    loop.UnwatchSocket(pair.ours);
    const double before = loop.Clock();
    ASSERT_TRUE(loop.RunOnce(r));
    EXPECT_EQ(r.events.back(), "notice");
    // `before` is read a little after the timer was started, so slightly less than 30 seconds may
    // be left; 29.0 allows for that.
    EXPECT_GE(loop.Clock() - before, 29.0) << "its interval passed on the loop's clock";
    // Timers not in the set wait as before.
    loop.StartTimer(TimerId::Exchange, 30000);
    EXPECT_TRUE(loop.RunOnce(r, 0.01));
    EXPECT_EQ(r.events.back(), "notice");
}

TEST(EventLoop, AConnectUnderWayIsDeliveredOnceItHasEnded) {
    EventLoop loop;
    Recorder r;
    tvsim::SimulatedTv tv;
    tcp::SocketHandle socket = tcp::StartConnect("127.0.0.1", tv.Port());
    ASSERT_GT(socket, 0);
    // A connect under way makes its socket writable when it ends, whether it succeeded or failed,
    // so the handler asks CheckConnect which it was.
    loop.WatchSocket(socket, Readiness::Writable);
    r.onSocket = [&](tcp::SocketHandle s) {
        EXPECT_EQ(tcp::CheckConnect(s), tcp::ConnectProgress::Connected);
        // A connected socket stays writable and would be delivered again in each round, which
        // would break the single event expected below.
        loop.UnwatchSocket(s);
    };
    RunDry(loop, r);
    EXPECT_EQ(r.events, std::vector<std::string>{"socket " + std::to_string(socket)});
    tcp::Close(socket);
}

TEST(EventLoop, AJobFromAnotherThreadWakesTheWaitAndRunsOnTheLoopsThread) {
    EventLoop loop;
    Recorder r;
    loop.StartTimer(TimerId::Exchange, 30000);  // what the loop would wait for without the job
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        // The pause makes it likely that the loop is already waiting when the job arrives, so that
        // the job has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.PostJob([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    ASSERT_TRUE(loop.RunOnce(r, 10.0));
    // The thread's lambda refers to the loop and to ranOn, so it must have ended before either
    // goes away.
    poster.join();
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(r.events.empty()) << "the timer still waits";
    loop.StopTimer(TimerId::Exchange);
    // The only timer was stopped just before, so HasWork can be true only because of this job,
    // which is never run.
    loop.PostJob([] {});
    EXPECT_TRUE(loop.HasWork()) << "a job that waits is work";
}

}  // namespace
}  // namespace kelvarin::posix
