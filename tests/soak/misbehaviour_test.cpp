// Each way the simulated TV can misbehave, a hundred Volume steps in a row on one session: the prescribed
// outcome every time, no socket left open on either side, and no link held afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/link/tcp.h"
#include "tests/soak/process_resources.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kRepeats = 100;
const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kNoVolume = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";

struct Misbehaviour {
    const char* name;
    std::function<void(TvSession&)> arrange;
    std::vector<std::string> notices;  // shown for each step, in this order
    int connections;                   // for each step: the query, and the set when the query was answered
};

const Misbehaviour kMisbehaviours[] = {
    {"late", [](TvSession& s) { s.tv.AnswerAfter(milliseconds(450)); }, {kNoVolume}, 1},
    {"two_reads", [](TvSession& s) { s.tv.AnswerInTwoReads(true); }, {}, 2},
    {"one_byte", [](TvSession& s) { s.tv.AnswerOneByte(true); }, {kNoVolume}, 1},
    {"err", [](TvSession& s) { s.tv.AnswerErrTo("VOLM????"); }, {kUnsupported, kNoVolume}, 1},
    {"close_after_answer", [](TvSession& s) { s.tv.CloseAfterAnswer(true); }, {}, 2},
    // The reset may overtake the half that went before it; either way it is no volume.
    {"reset_mid_reply",
     [](TvSession& s) {
         s.tv.SetReply("VOLM????", "12345678\r");
         s.tv.ResetMidReply(true);
     },
     {kNoVolume},
     1},
    {"never_answer", [](TvSession& s) { s.tv.NeverAnswer(true); }, {kNoVolume}, 1},
    {"refuse",
     [](TvSession& s) { s.Run([](App& app) { app.PortEdited(std::to_string(tvsim::ClosedPort())); }); },
     {kConnectError, kNoVolume},
     0},
};

void PrintTo(const Misbehaviour& m, std::ostream* out) { *out << m.name; }

class EveryMisbehaviour : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(EveryMisbehaviour, HundredTimesTheSameOutcomeAndNothingLeaks) {
    const Misbehaviour& m = GetParam();
    TvSession s;
    m.arrange(s);
    const std::size_t descriptors = OpenDescriptorCount();
    int unexpected = 0;
    std::string firstUnexpected;
    for (int i = 0; i < kRepeats; ++i) {
        const std::size_t before = s.Notices().size();
        // Up and down by turns, so that a volume that is read keeps within the TV's range.
        s.host.Post(
            MenuEntryChosen{i % 2 == 0 ? MenuEntryId::VolumeUp : MenuEntryId::VolumeDown, MenuSource::TrayDrawn});
        s.host.RunUntilIdle();
        const std::vector<std::string> all = s.Notices();
        const std::vector<std::string> notices(all.begin() + static_cast<long>(before), all.end());
        if ((notices != m.notices || s.app->Busy()) && unexpected++ == 0) {
            firstUnexpected = "step " + std::to_string(i) + " gave " + std::to_string(notices.size()) + " notices";
        }
    }
    EXPECT_EQ(unexpected, 0) << firstUnexpected;
    EXPECT_EQ(s.tv.ConnectionsAccepted(), m.connections * kRepeats);
    EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(3000))) << "the TV's side was left open";
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "a socket was left open";
    EXPECT_TRUE(s.app->TrayIconShown()) << "the program goes on";
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryMisbehaviour, ::testing::ValuesIn(kMisbehaviours),
                         [](const ::testing::TestParamInfo<Misbehaviour>& row) { return row.param.name; });

TEST(Faults, NeverAcceptingListenerGivesUpEveryTimeWithoutLeaking) {
    tvsim::NeverAcceptingServer server;
    Session s;
    s.StartInTray("127.0.0.1", server.Port());
    const std::size_t descriptors = OpenDescriptorCount();
    for (int i = 1; i <= kRepeats; ++i) {
        s.host.Post(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
        ASSERT_TRUE(s.host.RunUntil([&] { return s.host.Logged("watch socket connecting") == i; }));
        // Its bound has come: the connect is given up.
        s.host.ComeDue(TimerId::Exchange);
        ASSERT_TRUE(s.host.RunUntilIdle());
        ASSERT_EQ(s.host.Reports().size(), static_cast<std::size_t>(i));
        EXPECT_EQ(s.host.Reports().back(), kConnectError);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace kelvarin::testing
