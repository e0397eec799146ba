// Connections as the TV keeps them: one per client for many commands, closed when idle, counted, and none
// left behind by clients that vanish or by the TV stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;
using testing::Ending;
using testing::kPatience;
using testing::RawClient;

TEST(TvConnectionTest, OneConnectionCarriesManyCommands) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    for (int volume = 0; volume <= 60; volume += 10) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(client.Ask("VOLM" + std::to_string(volume) + (volume < 10 ? "   " : "  ")), "OK\r");
    }
    EXPECT_EQ(tv.ConnectionsAccepted(), 1);
    EXPECT_EQ(tv.OpenConnections(), 1);
}

TEST(TvConnectionTest, AConnectionPerCommandLikeTheProgram) {
    SimulatedTv tv;
    constexpr int kCommands = 200;
    for (int i = 0; i < kCommands; ++i) {
        RawClient client(tv.Port());
        ASSERT_EQ(client.Ask("POWR?   "), "1\r");
        client.ShutdownWrite();
        ASSERT_EQ(client.WaitForEnd(), Ending::kClosed);
    }
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));
    EXPECT_EQ(tv.ConnectionsAccepted(), kCommands);
    EXPECT_EQ(tv.Received().size(), static_cast<std::size_t>(kCommands));
}

TEST(TvConnectionTest, ClientsAreServedAtTheSameTime) {
    SimulatedTv tv;
    RawClient slow(tv.Port());
    RawClient quick(tv.Port());
    ASSERT_TRUE(tv.WaitForOpenConnections(2, kPatience));
    slow.Send("VOLM0");  // half a command keeps the first client waiting
    EXPECT_EQ(quick.Ask("VOLM050 "), "OK\r");
    slow.Send("40 \r");
    EXPECT_EQ(slow.ReadReply(), "OK\r");
    EXPECT_EQ(tv.State().volume, 40);
}

// Holds the TV's thread in its report of one command until released, also when the test fails early.
class HeldReport {
public:
    explicit HeldReport(std::string command) : command_(std::move(command)) {}
    ~HeldReport() { Release(); }
    HeldReport(const HeldReport&) = delete;
    HeldReport& operator=(const HeldReport&) = delete;

    void operator()(const Exchange& exchange) {
        if (exchange.command != command_) return;
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return isReleased_; });
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
    }

private:
    std::string command_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

TEST(TvConnectionTest, ACommandSentBeforeAnotherConnectionWasMadeIsTakenFirst) {
    // Like a command chosen during another command's pause: the first is in its socket before the second
    // connection exists, even when the TV is slow to look.
    HeldReport held("POWR?   ");
    Options options;
    options.onExchange = [&held](const Exchange& exchange) { held(exchange); };
    SimulatedTv tv(options);
    RawClient holder(tv.Port());
    RawClient outer(tv.Port());
    ASSERT_TRUE(tv.WaitForOpenConnections(2, kPatience));
    holder.Send("POWR?   \r");
    ASSERT_TRUE(tv.WaitForCommands(1, kPatience));
    outer.Send("VOLM????\r");
    RawClient inner(tv.Port());
    inner.Send("POWR0   \r");
    held.Release();
    EXPECT_EQ(outer.ReadReply(), "20\r");
    EXPECT_EQ(inner.ReadReply(), "OK\r");
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"POWR?   ", "VOLM????", "POWR0   "}));
}

TEST(TvConnectionTest, AnIdleConnectionIsClosedByTheTv) {
    SimulatedTv tv({.idleTimeoutMs = 100});
    RawClient client(tv.Port());
    // The TV's idle time starts after this moment, once it has answered.
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, milliseconds(100));
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));
}

TEST(TvConnectionTest, AConnectionInUseIsNotIdle) {
    SimulatedTv tv({.idleTimeoutMs = 400});
    RawClient client(tv.Port());
    const auto start = std::chrono::steady_clock::now();
    // Commands every 100 ms for 0.8 s, twice the idle time.
    while (std::chrono::steady_clock::now() - start < milliseconds(800)) {
        ASSERT_EQ(client.Ask("POWR?   "), "1\r");
        ASSERT_FALSE(tv.WaitForOpenConnections(0, milliseconds(100)));
    }
    EXPECT_EQ(client.Ended(), Ending::kOpen);
}

TEST(TvConnectionTest, ClientsThatResetOrLeaveMidFrameDoNotHurtTheTv) {
    SimulatedTv tv;
    for (int i = 0; i < 20; ++i) {
        RawClient client(tv.Port());
        client.Send("VOLM0");
        client.Reset();
    }
    {
        // Gone before the delayed reply is written.
        tv.AnswerAfter(milliseconds(50));
        RawClient client(tv.Port());
        client.Send("VOLM????\r");
        ASSERT_TRUE(tv.WaitForCommands(1, kPatience));
        client.Reset();
    }
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));
    tv.AnswerAfter(milliseconds(0));
    RawClient client(tv.Port());
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM????"}));
}

TEST(TvConnectionTest, AHalfClosedClientStillGetsItsReply) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    client.Send("MUTE?   \r");
    client.ShutdownWrite();
    EXPECT_EQ(client.ReadReply(), "2\r");
    EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
}

TEST(TvConnectionTest, StoppingClosesEveryConnectionAtOnce) {
    auto tv = std::make_unique<SimulatedTv>();
    RawClient idle(tv->Port());
    RawClient waiting(tv->Port());
    RawClient unanswered(tv->Port());
    ASSERT_TRUE(tv->WaitForOpenConnections(3, kPatience));
    tv->AnswerAfter(std::chrono::hours(1));
    waiting.Send("POWR?   \r");
    ASSERT_TRUE(tv->WaitForCommands(1, kPatience));
    tv->NeverAnswer(true);
    unanswered.Send("POWR?   \r");
    ASSERT_TRUE(tv->WaitForCommands(2, kPatience));

    tv.reset();
    for (RawClient* client : {&idle, &waiting, &unanswered}) {
        EXPECT_NE(client->WaitForEnd(), Ending::kOpen);
        EXPECT_EQ(client->Received(), "");
    }
}

TEST(TvConnectionTest, StopsWhileItsRepliesPileUpUnread) {
    auto tv = std::make_unique<SimulatedTv>();
    RawClient client(tv->Port(), 4096);
    std::thread flood([&client] {
        std::string batch;
        for (int i = 0; i < 1000; ++i) batch += "POWR?   \r";
        try {
            for (;;) client.Send(batch);
        } catch (const std::system_error&) {
            // The TV went away.
        }
    });
    // Until the TV stops reading because its replies cannot go out.
    std::size_t count = 1000;
    while (tv->WaitForCommands(count, milliseconds(300))) count += 1000;
    tv.reset();
    flood.join();
    EXPECT_NE(client.WaitForEnd(), Ending::kOpen);
}

}  // namespace
}  // namespace kelvarin::tvsim
