// Each way the simulated TV can misbehave, a hundred times in a row on one session: the prescribed
// outcome every time, no socket left open on either side, and no link held afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

#include "core/link/modTCP.h"
#include "tests/soak/process_resources.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kRepeats = 100;
const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";

struct Misbehaviour {
    const char* name;
    std::function<void(TvSession&)> arrange;
    std::set<std::string> replies;  // the outcomes the behaviour allows
    std::string notice;             // shown once per exchange; empty: none
    bool reachesTv = true;          // each exchange is one connection to the TV
};

const Misbehaviour kMisbehaviours[] = {
    {"late", [](TvSession& s) { s.tv.AnswerAfter(milliseconds(450)); }, {""}, ""},
    {"two_reads", [](TvSession& s) { s.tv.AnswerInTwoReads(true); }, {"20\r"}, ""},
    {"one_byte", [](TvSession& s) { s.tv.AnswerOneByte(true); }, {""}, ""},
    {"err", [](TvSession& s) { s.tv.AnswerErrTo("VOLM????"); }, {"ERR\r"}, kUnsupported},
    {"close_after_answer", [](TvSession& s) { s.tv.CloseAfterAnswer(true); }, {"20\r"}, ""},
    // The reset may overtake the half that went before it; either way nothing more is read.
    {"reset_mid_reply",
     [](TvSession& s) {
         s.tv.SetReply("VOLM????", "12345678\r");
         s.tv.ResetMidReply(true);
     },
     {"", "1234"},
     ""},
    {"never_answer", [](TvSession& s) { s.tv.NeverAnswer(true); }, {""}, ""},
    {"refuse",
     [](TvSession& s) { s.form.txtTVPort_Change(std::to_string(tvsim::ClosedPort())); },
     {""},
     kConnectError,
     false},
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
        const std::string reply = s.form.SendTVCommand("VOLM????");
        if ((m.replies.count(reply) == 0 || s.form.TVSocketHandle() != 0) && unexpected++ == 0) {
            firstUnexpected = "exchange " + std::to_string(i) + " gave \"" + reply + "\"";
        }
    }
    EXPECT_EQ(unexpected, 0) << firstUnexpected;
    const std::vector<std::string> notices = s.Notices();
    EXPECT_EQ(notices.size(), m.notice.empty() ? 0U : std::size_t{kRepeats});
    for (const std::string& notice : notices) EXPECT_EQ(notice, m.notice);
    EXPECT_EQ(s.tv.ConnectionsAccepted(), m.reachesTv ? kRepeats : 0);
    EXPECT_EQ(s.form.TVSocketHandle(), 0);
    EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(3000))) << "the TV's side was left open";
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "a socket was left open";
    EXPECT_TRUE(s.form.TrayIconShown()) << "the program goes on";
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryMisbehaviour, ::testing::ValuesIn(kMisbehaviours),
                         [](const ::testing::TestParamInfo<Misbehaviour>& row) { return row.param.name; });

TEST(Faults, NeverAcceptingListenerGivesUpEveryTimeWithoutLeaking) {
    tvsim::NeverAcceptingServer server;
    const std::size_t descriptors = OpenDescriptorCount();
    int connected = 0;
    for (int i = 0; i < kRepeats; ++i) {
        modTCP::SocketHandle link = modTCP::TcpConnect("127.0.0.1", server.Port(), 50);
        if (link != -1) {
            ++connected;
            modTCP::TcpClose(link);
        }
    }
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace kelvarin::testing
