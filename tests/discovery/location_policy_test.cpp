/*
 * Checks which description addresses the search may fetch. ParseHttpUrl first narrows a URL to
 * plain HTTP with a dotted IPv4 address; CheckLocation then weighs it against the reply's sender,
 * the interface it came in on and the control port, and names the reason for a refusal. The
 * interfaces are made up, so no network is needed.
 */
#include "core/discovery/location_policy.h"

#include <gtest/gtest.h>

namespace kelvarin::discovery {
namespace {

TEST(HttpUrl, TakesOnlyPlainHttpToADottedAddress) {
    const std::optional<HttpUrl> url = ParseHttpUrl("HTTP://192.168.1.20:12346/ipc/?a=b");
    ASSERT_TRUE(url);
    // The first octet is the highest byte: C0 A8 01 14 is 192.168.1.20.
    EXPECT_EQ(url->host, 0xC0A80114u);
    EXPECT_EQ(url->port, 12346);
    EXPECT_EQ(url->path, "/ipc/?a=b");
    // A missing port becomes 80 and a missing path "/", and UrlText writes both out.
    EXPECT_EQ(UrlText(*ParseHttpUrl("http://10.0.0.1")), "http://10.0.0.1:80/");
    // Port 0 and 65536 lie just outside the range. An octet with a leading zero is refused because
    // some parsers read it as octal, which would make 010 an 8.
    for (const char* refused :
         {"https://10.0.0.1/", "http://tv.local/", "http://user@10.0.0.1/", "http://10.0.0.1:0/",
          "http://10.0.0.1:65536/", "http://10.0.0.1:/", "http://10.0.0.1:80x/", "http://[fe80::1]/",
          "http://010.0.0.1/", "http://10.0.0.1.5/", "http://10.0.0.1/#part", "ftp://10.0.0.1/", "http:/10.0.0.1/"}) {
        EXPECT_FALSE(ParseHttpUrl(refused)) << refused;
    }
}

struct LocationCase {
    const char* location;
    const char* sender;
    LocationVerdict verdict;
};

class Locations : public ::testing::TestWithParam<LocationCase> {};

TEST_P(Locations, AreFetchedOnlyFromTheSenderOnItsOwnNetwork) {
    const net::LocalInterface lan{"eth0", *ParseDottedQuad("192.168.1.5"), 24, false, true};
    EXPECT_EQ(CheckLocation(GetParam().location, *ParseDottedQuad(GetParam().sender), lan, 10002), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Locations,
    ::testing::Values(LocationCase{"http://192.168.1.20:12346/ipc/", "192.168.1.20", LocationVerdict::Allowed},
                      LocationCase{"http://192.168.1.20/d.xml", "192.168.1.20", LocationVerdict::Allowed},
                      LocationCase{"http://192.168.1.20:8008/ssdp/device-desc.xml", "192.168.1.20",
                                   LocationVerdict::Allowed},
                      LocationCase{"http://192.168.1.21:12346/ipc/", "192.168.1.20", LocationVerdict::NotTheSender},
                      LocationCase{"http://10.0.0.1:12346/", "192.168.1.20", LocationVerdict::NotTheSender},
                      LocationCase{"http://192.168.2.20:12346/", "192.168.2.20", LocationVerdict::OffTheNetwork},
                      LocationCase{"http://8.8.8.8:12346/", "8.8.8.8", LocationVerdict::OffTheNetwork},
                      LocationCase{"http://192.168.1.20:10002/", "192.168.1.20", LocationVerdict::ForbiddenPort},
                      LocationCase{"http://192.168.1.20:22/", "192.168.1.20", LocationVerdict::ForbiddenPort},
                      LocationCase{"http://192.168.1.20:1023/", "192.168.1.20", LocationVerdict::ForbiddenPort},
                      LocationCase{"https://192.168.1.20/", "192.168.1.20", LocationVerdict::NotHttp},
                      LocationCase{"http://router.lan/", "192.168.1.20", LocationVerdict::NotHttp}));

TEST(Locations, OnAPublicSubnetAreNotFetched) {
    // Sender and network both match here, so only the public address range is left as a reason to
    // refuse.
    const net::LocalInterface publicLan{"eth0", *ParseDottedQuad("203.0.113.5"), 24, false, true};
    EXPECT_EQ(CheckLocation("http://203.0.113.9:12346/", *ParseDottedQuad("203.0.113.9"), publicLan, 10002),
              LocationVerdict::NotPrivate);
    const net::LocalInterface linkLocal{"eth0", *ParseDottedQuad("169.254.10.1"), 16, false, true};
    EXPECT_EQ(CheckLocation("http://169.254.7.7:12346/", *ParseDottedQuad("169.254.7.7"), linkLocal, 10002),
              LocationVerdict::Allowed);
}

TEST(Locations, OnLoopbackOnlyWhenTheReplyCameInOnLoopback) {
    const net::LocalInterface loopback{"lo", *ParseDottedQuad("127.0.0.1"), 8, true, true};
    EXPECT_EQ(CheckLocation("http://127.0.0.2:12346/", *ParseDottedQuad("127.0.0.2"), loopback, 10002),
              LocationVerdict::Allowed);
    // Same address and prefix as above, but not marked as loopback: the interface's flag decides,
    // not the 127 address.
    const net::LocalInterface odd{"eth1", *ParseDottedQuad("127.0.0.1"), 8, false, true};
    EXPECT_EQ(CheckLocation("http://127.0.0.2:12346/", *ParseDottedQuad("127.0.0.2"), odd, 10002),
              LocationVerdict::NotPrivate);
}

}  // namespace
}  // namespace kelvarin::discovery
