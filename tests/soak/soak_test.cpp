// Long runs of exchanges against the simulated TV in a process of its own: every exchange succeeds,
// and neither descriptors nor memory grow after the first hundred.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/commands/text_to_int16.h"
#include "tests/soak/process_resources.h"
#include "tests/soak/reply_ready_host.h"
#include "tests/soak/tv_process.h"
#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// Pages the allocator may touch for the first time late in a run without anything leaking.
constexpr std::size_t kResidentSlackKiB = 64;

struct Resources {
    std::size_t descriptors = 0;
    std::size_t residentKiB = 0;
    static Resources Now() { return {OpenDescriptorCount(), ResidentKiB()}; }
};

void ExpectNoGrowth(const Resources& early, const Resources& end) {
    EXPECT_EQ(end.descriptors, early.descriptors) << "a socket was left open";
    if (kResidentMemoryIsMeaningful) {
        EXPECT_LE(end.residentKiB, early.residentKiB + kResidentSlackKiB)
            << "resident memory grew from " << early.residentKiB << " KiB to " << end.residentKiB << " KiB";
    }
}

// Sets the volume, then asks for it, so that each reply can be told apart from the one before.
struct VolumeRound {
    std::string setCommand;
    std::string queryReply;
    explicit VolumeRound(int i) {
        const int volume = 10 + i % 50;
        setCommand = "VOLM" + ZeroPadded(volume, 3) + " ";
        queryReply = std::to_string(volume) + "\r";
    }
};

bool WaitForLines(const TvProcess& tv, std::size_t count) {
    for (int i = 0; i < 200 && tv.LinesPrinted() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return tv.LinesPrinted() >= count;
}

TEST(Soak, TenThousandExchangesWithTheReplyWindowEndingAtTheReply) {
    constexpr int kRounds = 5000;  // two exchanges each
    TvProcess tv(KELVARIN_TVSIM_PROGRAM);
    ReplyReadyHost host;
    frmMain form(host);
    host.form = &form;
    form.txtTVAddr_Change("127.0.0.1");
    form.txtTVPort_Change(std::to_string(tv.Port()));
    Resources early;
    int failures = 0;
    std::string firstFailure;
    for (int i = 0; i < kRounds; ++i) {
        const VolumeRound round(i);
        const std::string set = form.SendTVCommand(round.setCommand);
        const std::string query = form.SendTVCommand("VOLM????");
        if ((set != "OK\r" || query != round.queryReply || form.TVSocketHandle() != 0) && failures++ == 0) {
            firstFailure = "round " + std::to_string(i) + ": " + set + " / " + query;
        }
        if (i == 49) early = Resources::Now();
    }
    EXPECT_EQ(failures, 0) << firstFailure;
    EXPECT_TRUE(host.messages.empty());
    ExpectNoGrowth(early, Resources::Now());
    EXPECT_TRUE(WaitForLines(tv, 1 + 2 * kRounds)) << "the TV saw every command";
}

TEST(Soak, ThreeHundredExchangesWithTheFullReplyWindow) {
    constexpr int kRounds = 150;
    TvProcess tv(KELVARIN_TVSIM_PROGRAM);
    Session s;
    ASSERT_EQ(s.LoadInTray("127.0.0.1", tv.Port()), -1);
    Resources early;
    int failures = 0;
    std::string firstFailure;
    for (int i = 0; i < kRounds; ++i) {
        const VolumeRound round(i);
        const std::string set = s.form.SendTVCommand(round.setCommand);
        const std::string query = s.form.SendTVCommand("VOLM????");
        if ((set != "OK\r" || query != round.queryReply || s.form.TVSocketHandle() != 0) && failures++ == 0) {
            firstFailure = "round " + std::to_string(i) + ": " + set + " / " + query;
        }
        if (i == 49) early = Resources::Now();
    }
    EXPECT_EQ(failures, 0) << firstFailure;
    EXPECT_TRUE(s.host.messageBoxes.empty());
    ExpectNoGrowth(early, Resources::Now());
    EXPECT_TRUE(WaitForLines(tv, 1 + 2 * kRounds));
}

}  // namespace
}  // namespace kelvarin::testing
