// Long runs of Volume Up and Volume Down against the simulated TV in a process of its own: every exchange
// goes out in order and succeeds, and neither descriptors nor memory grow after the first two hundred.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/soak/process_resources.h"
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

bool WaitForLines(const TvProcess& tv, std::size_t count) {
    for (int i = 0; i < 300 && tv.LinesPrinted() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return tv.LinesPrinted() >= count;
}

// Each round steps the volume up from 20 and down again: a query, then a set, twice. Each query's answer
// differs from the one before, so a reply taken from the wrong exchange shows in the set that follows.
const char* const kRoundCommands[] = {"\"VOLM????\"", "\"VOLM025 \"", "\"VOLM????\"", "\"VOLM020 \""};

// The commands the TV printed that are not the rounds' in order; the first such line in `first`.
int LinesOutOfOrder(const TvProcess& tv, std::string& first) {
    const std::vector<std::string> lines = tv.Lines();
    int wrong = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind(kRoundCommands[(i - 1) % 4], 0) != 0 && wrong++ == 0) first = lines[i];
    }
    return wrong;
}

void RunRounds(Session& s, const TvProcess& tv, int rounds) {
    s.host.recording = false;
    ASSERT_EQ(s.StartInTray("127.0.0.1", tv.Port()), -1);
    Resources early;
    for (int i = 0; i < rounds; ++i) {
        for (const MenuEntryId step : {MenuEntryId::VolumeUp, MenuEntryId::VolumeDown}) {
            s.host.Post(MenuEntryChosen{step, MenuSource::TrayDrawn});
            s.host.RunUntilIdle();
        }
        if (i == 49) early = Resources::Now();
    }
    EXPECT_EQ(s.host.Reports(), std::vector<std::string>{});
    ExpectNoGrowth(early, Resources::Now());
    EXPECT_TRUE(WaitForLines(tv, 1 + 4 * std::size_t(rounds))) << "the TV saw every command";
    std::string first;
    EXPECT_EQ(LinesOutOfOrder(tv, first), 0) << first;
}

TEST(Soak, TenThousandExchangesWithTheReplyWindowEndingAtTheReply) {
    TvProcess tv(KELVARIN_TVSIM_PROGRAM);
    Session s;
    s.host.replyReady = ScriptedHost::ReplyReady{.tvPort = tv.Port()};
    RunRounds(s, tv, 2500);
}

TEST(Soak, ThreeHundredExchangesWithTheFullReplyWindow) {
    TvProcess tv(KELVARIN_TVSIM_PROGRAM);
    Session s;
    RunRounds(s, tv, 75);
}

}  // namespace
}  // namespace kelvarin::testing
