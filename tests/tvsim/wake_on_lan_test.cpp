// Waking the TV from standby with a Wake-on-LAN magic packet, sent over real UDP on loopback: only a packet
// for its own address, to its own address and port, wakes it.
#include "tools/tvsim/wake_on_lan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;
using testing::ConnectError;
using testing::kPatience;
using testing::MagicPacket;
using testing::RawClient;
using testing::SendDatagram;

// The two addresses differ in the last byte alone, 0x03 against 0x04, so a check that compared
// just the first bytes would take a packet for one as a packet for the other.
constexpr MacAddress kMac = {0x34, 0xF6, 0x2D, 0x01, 0x02, 0x03};
constexpr MacAddress kOtherMac = {0x34, 0xF6, 0x2D, 0x01, 0x02, 0x04};

// A TV in standby that listens for packets for kMac. Port 0 in the setting leaves the choice of a
// free port to the system, so the tests ask WakeOnLanPort() for the real one.
Options Asleep(milliseconds startTime = milliseconds(0)) {
    Options options;
    options.standby = true;
    options.powerOnSetting = 0;
    options.wakeOnLan = WakeOnLanSetting{.mac = kMac, .port = 0};
    options.model.startTime = startTime;
    return options;
}

// The refused connection before the packet proves that the TV really was asleep. After
// WaitForPower the same port has to accept a client, and RSPW? still reads back the 0 set in
// Asleep(), so waking leaves that setting alone.
TEST(TvWakeOnLanTest, AMagicPacketWakesTheTvFromAStandbyThatRefusesConnections) {
    SimulatedTv tv(Asleep());
    ASSERT_NE(tv.WakeOnLanPort(), 0);
    ASSERT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
    SendDatagram(tv.WakeOnLanPort(), MagicPacket(kMac));
    ASSERT_TRUE(tv.WaitForPower(true, kPatience));
    EXPECT_EQ(tv.MagicPacketsReceived(), 1);
    RawClient client(tv.Port());
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.Ask("RSPW?   "), "0\r");
}

TEST(TvWakeOnLanTest, OnlyAPacketForItsOwnAddressToItsOwnAddressWakesIt) {
    SimulatedTv tv(Asleep());
    const uint16_t port = tv.WakeOnLanPort();
    const std::string magic = MagicPacket(kMac);
    // Taken in the order sent; after the one that wakes it, none before it may have counted.
    SendDatagram(port, MagicPacket(kOtherMac));
    // One repetition of the address short of the sixteen that a magic packet needs.
    SendDatagram(port, MagicPacket(kMac, 15));
    // Without its first byte the packet has five leading 0xFF bytes instead of six.
    SendDatagram(port, magic.substr(1));
    // A full magic packet is 6 + 16 * 6 = 102 bytes. This one has the right length and lead, but
    // the address it repeats is FF:FF:FF:FF:FF:FF, not kMac.
    SendDatagram(port, std::string(102, '\xFF'));
    SendDatagram(port, "POWR1   \r");
    // An empty datagram is valid UDP and arrives as a read of zero bytes, which must not end the
    // listening.
    SendDatagram(port, "");
    // Another loopback address: the TV listens on its own only.
    SendDatagram(port, magic, "127.0.0.2");
    // Senders may put a header before it or a password after it.
    SendDatagram(port, "\x01\x02\x03\x04" + magic + "secret");
    ASSERT_TRUE(tv.WaitForPower(true, kPatience));
    EXPECT_EQ(tv.MagicPacketsReceived(), 1);
}

TEST(TvWakeOnLanTest, APacketWhileOnChangesNothing) {
    Options options = Asleep();
    options.standby = false;
    SimulatedTv tv(options);
    RawClient client(tv.Port());
    // Muting first moves the state away from its start values, so a packet that restarted the TV
    // would show in the comparison below.
    ASSERT_EQ(client.Ask("MUTE1   "), "OK\r");
    const TvState before = tv.State();
    SendDatagram(tv.WakeOnLanPort(), MagicPacket(kMac));
    SendDatagram(tv.WakeOnLanPort(), MagicPacket(kMac));
    // Sending returns before the TV has read anything. Without this wait the state could be
    // compared while the packets were still on their way.
    ASSERT_TRUE(tv.WaitForMagicPackets(2, kPatience));
    EXPECT_EQ(tv.State(), before);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
}

TEST(TvWakeOnLanTest, WokenTheTvTakesItsStartTimeBeforeTakingConnections) {
    // Far longer than the checks below take.
    constexpr milliseconds kStart{500};
    SimulatedTv tv(Asleep(kStart));
    // Taken before the packet is sent, so the time measured covers the whole start and cannot come
    // out shorter than kStart.
    const auto sent = std::chrono::steady_clock::now();
    SendDatagram(tv.WakeOnLanPort(), MagicPacket(kMac));
    // The packet counts as soon as it is received, while the power is still coming up. That gap is
    // where the next two checks look.
    ASSERT_TRUE(tv.WaitForMagicPackets(1, kPatience));
    EXPECT_TRUE(tv.State().startingUp);
    EXPECT_EQ(ConnectError(tv.Port()), ECONNREFUSED);
    ASSERT_TRUE(tv.WaitForPower(true, kPatience));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, kStart);
    RawClient client(tv.Port());
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
}

TEST(TvWakeOnLanTest, WithoutItNoPortIsTaken) {
    const SimulatedTv tv;
    EXPECT_EQ(tv.WakeOnLanPort(), 0);
    EXPECT_EQ(tv.MagicPacketsReceived(), 0);
}

TEST(MacAddressTest, ParsesSixHexPairsWithColonsDashesOrNothing) {
    struct Case {
        std::string text;
        std::optional<MacAddress> mac;
    };
    // One separator has to hold throughout: all colons, all dashes or none. "4:F6:2D:01:02:031"
    // has the 17 characters of a good address but its digits are not in pairs, so a check of the
    // length alone would let it pass.
    const std::vector<Case> cases = {
        {"34:F6:2D:01:02:03", kMac},
        {"34-f6-2d-01-02-03", kMac},
        {"34F62D010203", kMac},
        {"ff:ff:ff:ff:ff:ff", MacAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"34:F6:2D:01:02", std::nullopt},
        {"34:F6:2D:01:02:03:04", std::nullopt},
        {"34:F6:2D:01:02:0G", std::nullopt},
        {"34:F6-2D:01:02:03", std::nullopt},
        {"34.F6.2D.01.02.03", std::nullopt},
        {"4:F6:2D:01:02:031", std::nullopt},
        {"34F62D01020", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMac(c.text), c.mac);
    }
    EXPECT_EQ(FormatMac(kMac), "34:F6:2D:01:02:03");
    EXPECT_EQ(FormatMac(kDefaultMac), "02:4B:56:00:00:01");
}

}  // namespace
}  // namespace kelvarin::tvsim
