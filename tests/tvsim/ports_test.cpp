// The two ports on which no TV answers: one that refuses, one where the connect hangs.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;

// Repeated so that one lucky port does not decide it; each call must give a port that is not 0 and
// refuses.
TEST(ClosedPortTest, ConnectIsRefused) {
    for (int i = 0; i < 3; ++i) {
        const uint16_t port = ClosedPort();
        EXPECT_NE(port, 0);
        EXPECT_EQ(testing::ConnectError(port), ECONNREFUSED);
    }
}

// A hanging connect is neither accepted nor refused within 300 ms. The second try shows that the
// first did not use up the effect.
TEST(NeverAcceptingServerTest, ConnectNeitherCompletesNorFails) {
    const NeverAcceptingServer server;
    ASSERT_NE(server.Port(), 0);
    EXPECT_TRUE(testing::ConnectHangs(server.Port(), milliseconds(300)));
    // Still full for the next one.
    EXPECT_TRUE(testing::ConnectHangs(server.Port(), milliseconds(300)));
}

// Both servers are alive during both checks, so neither may depend on being the only one.
TEST(NeverAcceptingServerTest, SeveralCanExistAtOnce) {
    const NeverAcceptingServer first;
    const NeverAcceptingServer second;
    EXPECT_NE(first.Port(), second.Port());
    EXPECT_TRUE(testing::ConnectHangs(second.Port(), milliseconds(300)));
    EXPECT_TRUE(testing::ConnectHangs(first.Port(), milliseconds(300)));
}

// The inner scope destroys the server before the connect, and the port number outlives it. Refusal
// instead of a hang shows that the listening socket is gone.
TEST(NeverAcceptingServerTest, GoneServerRefuses) {
    uint16_t port = 0;
    {
        const NeverAcceptingServer server;
        port = server.Port();
    }
    EXPECT_EQ(testing::ConnectError(port), ECONNREFUSED);
}

}  // namespace
}  // namespace kelvarin::tvsim
