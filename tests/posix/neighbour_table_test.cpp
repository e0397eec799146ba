// The neighbour table as Linux shows it in /proc/net/arp: the complete entry for the address, nothing else.
#include "platform/posix/neighbour_table.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvarin::posix {
namespace {

const char* kTable =
    "IP address       HW type     Flags       HW address            Mask     Device\n"
    "192.168.1.1      0x1         0x2         aa:bb:cc:dd:ee:01     *        eth0\n"
    "192.168.1.20     0x1         0x2         34:f6:2d:0a:0b:0c     *        eth0\n"
    "192.168.1.200    0x1         0x2         34:f6:2d:0a:0b:0d     *        eth0\n"
    "192.168.1.21     0x1         0x0         00:00:00:00:00:00     *        eth0\n"
    "192.168.1.22     0x1         0x0         34:f6:2d:0a:0b:0e     *        eth0\n"
    "10.0.0.5         0x1         0x6         02:00:00:00:00:05     *        wlan0\n";

TEST(NeighbourTable, TheCompleteEntryForTheAddress) {
    struct Case {
        const char* address;
        std::optional<MacAddress> mac;
    };
    const Case cases[] = {
        {"192.168.1.20", MacAddress{0x34, 0xF6, 0x2D, 0x0A, 0x0B, 0x0C}},
        {"192.168.1.200", MacAddress{0x34, 0xF6, 0x2D, 0x0A, 0x0B, 0x0D}},  // not taken for .20's
        {"10.0.0.5", MacAddress{0x02, 0x00, 0x00, 0x00, 0x00, 0x05}},       // a permanent entry
        {"192.168.1.21", std::nullopt},                                     // still asking
        {"192.168.1.22", std::nullopt},                                     // not complete
        {"192.168.1.2", std::nullopt},
        {"IP", std::nullopt},  // the heading is no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(NeighbourMacIn(kTable, c.address), c.mac);
    }
    EXPECT_EQ(NeighbourMacIn("", "192.168.1.20"), std::nullopt);
    EXPECT_EQ(NeighbourMacIn("heading\n192.168.1.20 0x1 bad 34:f6:2d:0a:0b:0c\n", "192.168.1.20"), std::nullopt);
}

TEST(NeighbourTable, TheSystemsOwnIsRead) {
    // Loopback never has an entry; reading the real table must not fail or block.
    EXPECT_EQ(NeighbourMac("127.0.0.1"), std::nullopt);
}

}  // namespace
}  // namespace kelvarin::posix
