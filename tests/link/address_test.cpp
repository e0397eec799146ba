// An address with a control character in it: a resolver would see it cut at the NUL or the line
// end and look up another host. It reaches no resolver and no TV; the user hears of a failed
// connection, and the program goes on.
#include <gtest/gtest.h>

#include <chrono>

#include "core/link/tcp.h"
#include "tests/support/connect_now.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";

struct AddressCase {
    const char* name;
    std::string address;
    bool reaches;  // the TV on 127.0.0.1 gets the command
};

const AddressCase kAddresses[] = {
    {"the plain address", "127.0.0.1", true},
    {"a name for it", "localhost", true},
    {"a NUL behind the address", std::string("127.0.0.1\0evil", 14), false},
    {"a NUL at its end", std::string("127.0.0.1\0", 10), false},
    {"a CR behind the address", "127.0.0.1\revil", false},
    {"a LF behind the address", "127.0.0.1\nevil", false},
    {"a CR LF at its end", "127.0.0.1\r\n", false},
    {"a tab behind the address", "127.0.0.1\tevil", false},
    {"a unit separator (31)", "127.0.0.1\x1f", false},
    {"a DEL (127)", "127.0.0.1\x7f", false},
    {"a NUL inside a name", std::string("local\0host", 10), false},
};

TEST(ControlCharacters, InTheAddressGiveAFailedConnection) {
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.name);
        TvSession s;
        s.Run([&c](App& app) { app.AddressEdited(c.address); });
        EXPECT_EQ(s.Pick(MenuEntryId::TvOff), -1) << "the program goes on";
        EXPECT_EQ(s.Notices(), c.reaches ? std::vector<std::string>{} : std::vector<std::string>{kConnectError});
        if (c.reaches) {
            EXPECT_TRUE(s.tv.WaitForCommands(1, std::chrono::milliseconds(2000)));
        } else {
            EXPECT_EQ(s.tv.ConnectionsAccepted(), 0);
        }
        EXPECT_TRUE(s.tv.WaitForOpenConnections(0, std::chrono::milliseconds(2000)));
    }
}

TEST(ControlCharacters, ReachNoResolverAndNoConnection) {
    tvsim::SimulatedTv tv;
    const uint16_t port = tv.Port();
    for (const AddressCase& c : kAddresses) {
        if (c.reaches) continue;
        SCOPED_TRACE(c.name);
        const std::string resolved = tcp::ResolveHostAddress(c.address);
        EXPECT_NE(resolved, "127.0.0.1") << "the cut name was looked up";
        EXPECT_EQ(ConnectNow(resolved, port), -1);
        EXPECT_EQ(tcp::StartConnect(c.address, port), -1) << "refused before any connect";
    }
    EXPECT_EQ(tv.ConnectionsAccepted(), 0);
}

}  // namespace
}  // namespace kelvarin::testing
