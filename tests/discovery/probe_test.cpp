/*
 * Checks two steps of the probe without any network: which addresses are tried for a given set of
 * interfaces, and how the bytes a host sent are judged. Interfaces are made by hand and answers
 * are plain strings, so each expected count or verdict follows from the test's own input.
 */
#include <gtest/gtest.h>

#include "core/discovery/probe_answer.h"
#include "core/discovery/probe_plan.h"

namespace kelvarin::discovery {
namespace {

net::LocalInterface Interface(const char* address, int prefix, bool loopback = false) {
    return {loopback ? "lo" : "eth0", *ParseDottedQuad(address), prefix, loopback, true};
}

TEST(ProbeTargets, AreEveryHostOfEachPrivateSubnet) {
    const std::vector<Ipv4> targets = ProbeTargets({Interface("192.168.1.5", 24)});
    // A /24 has 256 addresses; without the first and the last, 254 are left.
    ASSERT_EQ(targets.size(), 254u);
    EXPECT_EQ(DottedQuad(targets.front()), "192.168.1.1");
    EXPECT_EQ(DottedQuad(targets.back()), "192.168.1.254");
}

TEST(ProbeTargets, OfAWideSubnetAreTheSlash22AroundThisHost) {
    const std::vector<Ipv4> targets = ProbeTargets({Interface("10.1.6.9", 8)});
    ASSERT_EQ(targets.size(), 1022u);
    EXPECT_EQ(DottedQuad(targets.front()), "10.1.4.1");
    EXPECT_EQ(DottedQuad(targets.back()), "10.1.7.254");
}

TEST(ProbeTargets, LeaveOutPublicSubnetsAndLoopbackUnlessSearched) {
    EXPECT_TRUE(ProbeTargets({Interface("203.0.113.5", 24)}).empty());
    EXPECT_TRUE(ProbeTargets({Interface("127.0.0.1", 8, false)}).empty());
    EXPECT_EQ(ProbeTargets({Interface("127.0.0.1", 8, true)}).size(), 1022u);
    EXPECT_EQ(ProbeTargets({Interface("169.254.3.3", 16)}).size(), 1022u);
}

TEST(ProbeTargets, TakeEachAddressOnceAndPointToPointLinksWhole) {
    // The /25 lies wholly within the /24, so it adds nothing to the 254.
    EXPECT_EQ(ProbeTargets({Interface("192.168.1.5", 24), Interface("192.168.1.6", 25)}).size(), 254u);
    // A /31 and a /32 have no address to spare, so both ends count; the /30 below loses two of its
    // four.
    EXPECT_EQ(ProbeTargets({Interface("10.0.0.0", 31)}).size(), 2u);
    EXPECT_EQ(ProbeTargets({Interface("10.0.0.7", 32)}).size(), 1u);
    EXPECT_EQ(ProbeTargets({Interface("10.0.0.5", 30)}).size(), 2u);
}

TEST(ProbeAnswer, IsTheLoginPromptOrAShortLineEndedByCrOnceAsked) {
    // Whether the query was already sent changes the verdict: "ERR\r" counts as a TV only after
    // it.
    const struct {
        std::string received;
        bool queried;
        ProbeAnswer answer;
        std::string model;
    } cases[] = {
        {"Login:\r\n", false, ProbeAnswer::Tv, ""},
        {"\r\nLogin:", false, ProbeAnswer::Tv, ""},
        {"Logi", false, ProbeAnswer::Incomplete, ""},
        {"", false, ProbeAnswer::Incomplete, ""},
        {"SSH-2.0-OpenSSH_9.2\r\n", false, ProbeAnswer::NotTv, ""},  // a banner, unasked
        {"220 ftp ready", false, ProbeAnswer::Incomplete, ""},
        {std::string(64, 'a'), false, ProbeAnswer::NotTv, ""},
        {"Password:", true, ProbeAnswer::Tv, ""},  // a slow prompt took the query for a name
        {"ERR\r", true, ProbeAnswer::Tv, ""},
        {"OK\r", true, ProbeAnswer::Tv, ""},
        {"LC-60LE650U\r", true, ProbeAnswer::Tv, "LC-60LE650U"},
        {"LC-60", true, ProbeAnswer::Incomplete, ""},
        {"HTTP/1.1 400 Bad Request\r\n", true, ProbeAnswer::NotTv, ""},
        {"\r", true, ProbeAnswer::NotTv, ""},
        {"bin\x01\r", true, ProbeAnswer::NotTv, ""},
        {std::string(40, 'a') + "\r", true, ProbeAnswer::NotTv, ""},
        {std::string(64, 'a'), true, ProbeAnswer::NotTv, ""},
    };
    for (const auto& c : cases) {
        const ProbeReading reading = ReadProbeAnswer(c.received, c.queried);
        EXPECT_EQ(reading.answer, c.answer) << c.received;
        EXPECT_EQ(reading.model, c.model) << c.received;
    }
}

}  // namespace
}  // namespace kelvarin::discovery
