// One command exchange against the simulated TV on loopback: framing, collection of the
// reply and every way the TV can let the program down.
#include <gtest/gtest.h>

#include <chrono>

#include "core/link/modTCP.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kUnreachable =
    "Kelvarin :: Error: Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct and the "
    "TV is powered on.";

TEST(Exchange, FrameArrivesAsNineBytes) {
    struct Case {
        std::string command;
        std::string frame;
    };
    const Case cases[] = {
        {"POWR0", "POWR0   \r"},
        {"VOLM030 /TRAY", "VOLM030 \r"},
        {"", "        \r"},
        {"powr0", "powr0   \r"},
    };
    TvSession s;
    for (const Case& c : cases) s.form.SendTVCommand(c.command);
    ASSERT_TRUE(s.tv.WaitForCommands(std::size(cases), milliseconds(2000)));
    const auto frames = s.tv.RawFrames();
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(frames.at(i), cases[i].frame);
    EXPECT_EQ(s.form.TVSocketHandle(), 0);
}

TEST(Exchange, ReplyCollection) {
    struct Case {
        const char* name;
        std::function<void(tvsim::SimulatedTv&)> misbehave;
        std::string reply;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"answer at once", [](tvsim::SimulatedTv&) {}, "20\r", {}},
        {"answer too late", [](tvsim::SimulatedTv& tv) { tv.AnswerAfter(milliseconds(450)); }, "", {}},
        {"answer in two writes within the window", [](tvsim::SimulatedTv& tv) { tv.AnswerInTwoReads(true); },
         "20\r", {}},
        {"more than one read: only the last counts",
         [](tvsim::SimulatedTv& tv) { tv.SetReply("VOLM????", std::string(4096, 'x') + "25\r"); }, "25\r", {}},
        {"one byte only", [](tvsim::SimulatedTv& tv) { tv.AnswerOneByte(true); }, "", {}},
        {"ERR with its CR", [](tvsim::SimulatedTv& tv) { tv.AnswerErrTo("VOLM????"); }, "ERR\r", {kUnsupported}},
        {"err in lower case", [](tvsim::SimulatedTv& tv) { tv.SetReply("VOLM????", "err\r"); }, "err\r", {}},
        {"close after answering", [](tvsim::SimulatedTv& tv) { tv.CloseAfterAnswer(true); }, "20\r", {}},
        {"accept but never answer", [](tvsim::SimulatedTv& tv) { tv.NeverAnswer(true); }, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        c.misbehave(s.tv);
        EXPECT_EQ(s.form.SendTVCommand("VOLM????"), c.reply);
        EXPECT_EQ(s.Notices(), c.notices);
        EXPECT_EQ(s.form.TVSocketHandle(), 0);
        EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000))) << "the link is closed after each exchange";
    }
}

TEST(Exchange, ResetInTheMiddleOfTheReplyIsSurvived) {
    TvSession s;
    s.tv.ResetMidReply(true);
    const std::string reply = s.form.SendTVCommand("VOLM????");
    EXPECT_TRUE(reply.empty() || reply == "2") << reply;
    EXPECT_TRUE(s.Notices().empty());
    EXPECT_EQ(s.form.TVSocketHandle(), 0);
}

TEST(Exchange, RefusedConnectionGivesOneNoticeAndNothingSent) {
    TvSession s;
    s.form.txtTVPort_Change(std::to_string(tvsim::ClosedPort()));
    const double start = s.host.Clock();
    EXPECT_EQ(s.form.SendTVCommand("POWR0"), "");
    EXPECT_GE(s.host.Clock() - start, 0.2) << "the pause runs all the same";
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
    EXPECT_EQ(s.form.TVSocketHandle(), 0);
    EXPECT_TRUE(s.form.TrayIconShown());
}

TEST(Exchange, FieldsThatCannotMakeAConnection) {
    struct Case {
        const char* name;
        std::string address;
        std::string port;  // "tv": the simulated TV's own
    };
    const Case cases[] = {
        {"empty address", "", "tv"},
        {"port text with letters", "127.0.0.1", "10a"},
        {"port 0", "127.0.0.1", "0"},
        {"port above 65535", "127.0.0.1", "70000"},
        {"empty port", "127.0.0.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        s.form.txtTVAddr_Change(c.address);
        s.form.txtTVPort_Change(c.port == "tv" ? std::to_string(s.tv.Port()) : c.port);
        EXPECT_EQ(s.form.SendTVCommand("POWR0"), "");
        EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
        EXPECT_EQ(s.tv.ConnectionsAccepted(), 0);
        EXPECT_TRUE(s.form.TrayIconShown()) << "the program goes on";
    }
}

TEST(Exchange, UnresolvableAddressEndsTheProgramAfterItsNotice) {
    TvSession s;
    const std::string before = s.ReadSettings();
    s.form.txtTVAddr_Change("kelvarin-tv.invalid");
    s.form.txtTVPort_Change("4660");
    const int status = RunUntilEnd([&] { s.form.SendTVCommand("POWR0"); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kUnreachable});
    EXPECT_FALSE(s.form.TrayIconShown());
    EXPECT_EQ(s.host.trayCalls.back().message, NIM_DELETE) << "the icon is gone";
    EXPECT_EQ(s.ReadSettings(), before) << "ended without saving";
    EXPECT_EQ(s.tv.ConnectionsAccepted(), 0);
}

TEST(Exchange, ACommandDuringThePauseTakesTheLinkOver) {
    TvSession s;
    // The user picks TV Off from the tray while Volume's query waits for its reply.
    s.host.menuChoices = {"mnuTVOff"};
    s.host.PostTrayEvent(WM_RBUTTONUP);
    EXPECT_EQ(s.form.SendTVCommand("VOLM????"), "") << "the outer exchange lost its link";
    ASSERT_TRUE(s.tv.WaitForCommands(2, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "POWR0   "}));
    EXPECT_EQ(s.form.TVSocketHandle(), 0);
    EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000)));
    EXPECT_TRUE(s.Notices().empty());
}

TEST(Exchange, PauseDispatchesEventsWithoutSpinning) {
    TvSession s;
    s.host.PostTrayEvent(512);
    s.form.SendTVCommand("POWR0");
    EXPECT_EQ(s.host.log.front(), "tray event 512") << "an event waiting at the pause is handled in it";
    EXPECT_LE(s.host.waitCalls, 4) << "the pause waits for events; it does not poll in a loop";
}

TEST(SocketFunctions, ResolveConnectAndClose) {
    EXPECT_EQ(modTCP::ResolveHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(modTCP::ResolveHostAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(modTCP::ResolveHostAddress("tv.invalid"), "");
    modTCP::SocketHandle none = 0;
    modTCP::TcpClose(none);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(modTCP::TcpConnect("127.0.0.1", tvsim::ClosedPort()), -1);
    tvsim::SimulatedTv tv;
    modTCP::SocketHandle link = modTCP::TcpConnect("127.0.0.1", tv.Port());
    ASSERT_GT(link, 0);
    EXPECT_EQ(modTCP::TcpPeek(link), 0) << "nothing has arrived yet, and the socket does not block";
    modTCP::TcpClose(link);
    EXPECT_EQ(link, 0);
}

TEST(SocketFunctions, ConnectToAListenerThatNeverAcceptsGivesUp) {
    tvsim::NeverAcceptingServer server;
    EXPECT_EQ(modTCP::TcpConnect("127.0.0.1", server.Port(), 300), -1);
}

}  // namespace
}  // namespace kelvarin::testing
