// The network the search tests run on: a namespace of this test process's own, never the machine's LAN.
// It holds loopback and a veth pair; kv0 carries 192.168.77.1/24 with multicast, its peer kv1 has no
// address, so that a connect to any other host of the subnet goes unanswered, as on a LAN of silent hosts.
#pragma once

#include <string>

namespace kelvarin::testing {

inline constexpr const char* kTestInterface = "kv0";
inline constexpr const char* kSearcherAddress = "192.168.77.1";

// Moves this process into a new network namespace and sets it up; call before any thread starts. False
// (and said why) where that is not allowed, as without root.
bool EnterTestNetwork();
bool InTestNetwork();

// "192.168.77.<host>", added to kv0 so that a simulated TV can listen there.
std::string AddTestAddress(int host);
// "192.168.77.<host>" as a host that is there but never answers: a permanent neighbour entry sends its
// packets to kv1, whose kernel drops them (the address is not its own), so a connect to it stays unanswered.
std::string AddSilentHost(int host);

}  // namespace kelvarin::testing

// The first statement of a test that needs the namespace.
#define REQUIRE_TEST_NETWORK()                                                                    \
    do {                                                                                          \
        if (!::kelvarin::testing::InTestNetwork()) GTEST_SKIP() << "no network namespace (root)"; \
    } while (0)
