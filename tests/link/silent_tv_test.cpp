// A TV that is there but does not answer, and a name server that does not: the program goes on answering
// the user meanwhile, the connect ends at its bound with the notice, and Exit ends it at once. Run in a
// network namespace of the test's own (tests/discovery/test_network.h), where a silent host can be made.
#include <gtest/gtest.h>

#include <string>

#include "core/app/about.h"
#include "tests/discovery/test_network.h"
#include "tests/support/open_sockets.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

constexpr const char* kUnresolvedName = "tv.silent-name-server.test";

// In the tray with settings for a TV at `address`, a command chosen from the menu and under way: its
// connect (or the name's lookup) waits for an answer that does not come. The sockets open before it.
std::size_t ChooseMute(Session& s, const std::string& address, const char* waiting) {
    s.StartInTray(address, 10002);
    const std::size_t before = OpenSockets();
    s.host.log.clear();
    s.host.Post(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
    EXPECT_TRUE(s.host.RunUntil([&] { return s.host.Logged(waiting) == 1; }, 2.0)) << "it waits for the TV";
    return before;
}

TEST(PendingCommand, TheMenuOpensAndTheNoticeComesAtTheConnectsBound) {
    REQUIRE_TEST_NETWORK();
    Session s;
    const std::size_t socketsBefore = ChooseMute(s, AddSilentHost(66), "watch socket connecting");
    EXPECT_EQ(s.host.StartsOf(TimerId::Exchange), std::vector<uint32_t>{tcp::kConnectTimeoutMs});
    s.host.Post(MenuRequested{MouseButton::Right, {700, 1060}});
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.menus.size() == 1; }, 2.0)) << "the menu opened meanwhile";
    EXPECT_TRUE(s.host.menus[0].busy) << "with the command still under way";
    EXPECT_TRUE(s.host.notices.empty());
    s.host.ComeDue(TimerId::Exchange);
    ASSERT_TRUE(s.host.RunUntil([&] { return !s.host.notices.empty(); }, 2.0));
    EXPECT_EQ(s.host.notices[0].text, "Error connecting to TV.");
    EXPECT_EQ(OpenSockets(), socketsBefore) << "the unanswered socket was closed";
}

TEST(PendingCommand, AboutAndSettingsActAtOnceAndTheNextCommandWaitsItsTurn) {
    REQUIRE_TEST_NETWORK();
    Session s;
    ChooseMute(s, AddSilentHost(68), "watch socket connecting");
    s.host.Post(MenuEntryChosen{MenuEntryId::ChannelUp, MenuSource::TrayDrawn});
    s.host.Post(MenuEntryChosen{MenuEntryId::About, MenuSource::TrayDrawn});
    ASSERT_TRUE(s.host.RunUntil([&] { return !s.host.messageBoxes.empty(); }, 2.0)) << "About showed at once";
    EXPECT_EQ(s.host.messageBoxes[0].title, kAboutTitle);
    s.host.Post(MenuEntryChosen{MenuEntryId::Settings, MenuSource::TrayDrawn});
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.windowVisible; }, 2.0)) << "the settings window came at once";
    EXPECT_EQ(s.host.Logged("watch socket connecting"), 1) << "Channel Up waits behind Mute";
    // Mute's connect gives up at its bound: its notice, then Channel Up's own connect.
    s.host.ComeDue(TimerId::Exchange);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.Logged("watch socket connecting") == 2; }, 2.0));
    // With the settings window shown and the icon away, told in a box.
    EXPECT_EQ(s.host.Reports().back(), "Kelvarin :: Error: Error connecting to TV.");
}

TEST(PendingCommand, ExitEndsAtOnceAndClosesTheSocketThatWaits) {
    REQUIRE_TEST_NETWORK();
    struct Case {
        const char* name;
        std::string address;
        const char* waiting;
        bool linkSocket;  // the link has a socket of its own open (a lookup's socket is the resolver's)
    };
    for (const Case& c : {Case{"connect", AddSilentHost(67), "watch socket connecting", true},
                          Case{"lookup", kUnresolvedName, "timer Exchange 21000", false}}) {
        SCOPED_TRACE(c.name);
        Session s;
        const std::size_t socketsBefore = ChooseMute(s, c.address, c.waiting);
        s.host.Post(MenuEntryChosen{MenuEntryId::Exit, MenuSource::TrayDrawn});
        ASSERT_TRUE(s.host.RunUntil([&] { return s.host.exitStatus.has_value(); }, 2.0));
        EXPECT_EQ(*s.host.exitStatus, 0);
        if (c.linkSocket) {
            EXPECT_EQ(OpenSockets(), socketsBefore) << "the socket that waited was closed";
        }
        EXPECT_TRUE(s.host.notices.empty()) << "nothing is told of the command given up";
    }
}

TEST(PendingCommand, ANameServerThatDoesNotAnswerHoldsNothingAndCountsAsNoAddressAtTheBound) {
    REQUIRE_TEST_NETWORK();
    Session s;
    ChooseMute(s, kUnresolvedName, "timer Exchange 21000");
    s.host.Post(MenuRequested{MouseButton::Right, {700, 1060}});
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.menus.size() == 1; }, 2.0)) << "the menu opened meanwhile";
    s.host.ComeDue(TimerId::Exchange);
    ASSERT_TRUE(s.host.RunUntil([&] { return !s.host.notices.empty(); }, 2.0));
    EXPECT_EQ(s.host.notices[0].text,
              "Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct and the TV is "
              "powered on.");
}

TEST(NameLookup, TheAnswerFromItsThreadTakesTheCommandToTheTv) {
    tvsim::SimulatedTv tv;
    Session s;
    s.StartInTray("localhost", tv.Port());
    s.host.log.clear();
    s.host.Post(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
    ASSERT_TRUE(s.host.RunUntil([&] { return !tv.Received().empty(); }, 5.0));
    EXPECT_EQ(tv.Received().front(), "MUTE0   ");
    EXPECT_EQ(s.host.Logged("timer Exchange 21000"), 1) << "the name was looked up off the loop's thread";
}

}  // namespace
}  // namespace kelvarin::testing
