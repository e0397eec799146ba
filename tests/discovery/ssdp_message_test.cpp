/*
 * Checks the SSDP text in both directions, on strings and without a socket: the request must match
 * byte for byte, and a reply either yields its fields or is refused as a whole. One full reply is
 * read field by field, then a table feeds sound and damaged replies through a single parameterised
 * test.
 */
#include "core/discovery/ssdp_message.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin::discovery {
namespace {

TEST(SearchRequest, IsTheMSearchThatDevicesAnswer) {
    // The arguments fill the ST, HOST and MX lines in that order. The empty line at the end is
    // part of the message, as it closes the headers.
    EXPECT_EQ(SearchRequest(kIpControlDeviceType, "239.255.255.250:1900", 1),
              "M-SEARCH * HTTP/1.1\r\n"
              "HOST: 239.255.255.250:1900\r\n"
              "MAN: \"ssdp:discover\"\r\n"
              "MX: 1\r\n"
              "ST: urn:schemas-sharp-co-jp:device:AquosIPC:1\r\n"
              "USER-AGENT: Kelvarin/1.0 UPnP/1.1\r\n"
              "\r\n");
}

// The USN joins the device's uuid and the search target with "::". The uuid has capitals on
// purpose of the comparison below, which expects them unchanged.
const char* const kTvReply =
    "HTTP/1.1 200 OK\r\n"
    "CACHE-CONTROL: max-age=1800\r\n"
    "EXT:\r\n"
    "LOCATION: http://192.168.1.20:12346/ipc/\r\n"
    "SERVER: Linux/2.6.35 UPnP/1.0 DiXiM/3.0\r\n"
    "ST: urn:schemas-sharp-co-jp:device:AquosIPC:1\r\n"
    "USN: uuid:e94ee5fe-0a78-11e1-b06a-34F62D000001::urn:schemas-sharp-co-jp:device:AquosIPC:1\r\n"
    "\r\n";

TEST(SearchReply, ReadsTheTvsReply) {
    const std::optional<SearchReply> reply = ReadSearchReply(kTvReply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->location, "http://192.168.1.20:12346/ipc/");
    EXPECT_EQ(reply->searchTarget, kIpControlDeviceType);
    EXPECT_EQ(reply->uniqueName,
              "uuid:e94ee5fe-0a78-11e1-b06a-34F62D000001::urn:schemas-sharp-co-jp:device:AquosIPC:1");
}

struct ReplyCase {
    // Describes the case for the reader; the test is named by its index.
    const char* what;
    std::string bytes;
    const char* location;  // null: refused
};

class SearchReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SearchReplies, AreReadOrRefused) {
    const std::optional<SearchReply> reply = ReadSearchReply(GetParam().bytes);
    if (GetParam().location == nullptr) {
        // The message is built only when the expectation fails, that is when there is a reply, so
        // the dereference is valid there.
        EXPECT_FALSE(reply) << reply->location;
    } else {
        // Must stop the test on a refusal, as the next line dereferences the reply.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->location, GetParam().location);
    }
}

// A second LOCATION is refused within the headers but ignored after the empty line, and a missing
// final empty line is accepted. The NUL case gives its length because a string built from the bare
// literal would end at the NUL, after 43 characters; 48 takes in the NUL, "x", the line end and
// the literal's closing zero. In the overlong reply the LOCATION itself is good, so only the total
// length can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchReplies,
    ::testing::Values(
        ReplyCase{"bare LF line ends, lower-case names, spaces around the value",
                  "HTTP/1.1 200 OK\nlocation:   http://10.0.0.5:80/d.xml  \nst: upnp:rootdevice\n\n",
                  "http://10.0.0.5:80/d.xml"},
        ReplyCase{"HTTP/1.0 and no reason text", "HTTP/1.0 200\r\nLocation: http://10.0.0.5/\r\n\r\n",
                  "http://10.0.0.5/"},
        ReplyCase{"lines without a colon skipped", "HTTP/1.1 200 OK\r\ngarbage\r\n:\r\nLOCATION: http://10.0.0.5/\r\n",
                  "http://10.0.0.5/"},
        ReplyCase{"what follows the headers is not read",
                  "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/\r\n\r\nLOCATION: http://10.0.0.6/\r\n",
                  "http://10.0.0.5/"},
        ReplyCase{"no LOCATION", "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n\r\n", nullptr},
        ReplyCase{"an empty LOCATION", "HTTP/1.1 200 OK\r\nLOCATION:\r\n\r\n", nullptr},
        ReplyCase{"two LOCATIONs", "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/\r\nLOCATION: http://10.0.0.6/\r\n",
                  nullptr},
        ReplyCase{"a space inside the LOCATION", "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/ x\r\n", nullptr},
        ReplyCase{"a NUL inside the LOCATION", std::string("HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/\0x\r\n", 48),
                  nullptr},
        ReplyCase{"a LOCATION too long",
                  "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/" + std::string(kLocationLimit, 'a') + "\r\n", nullptr},
        ReplyCase{"another status", "HTTP/1.1 404 Not Found\r\nLOCATION: http://10.0.0.5/\r\n\r\n", nullptr},
        ReplyCase{"a status that only starts with 200", "HTTP/1.1 2000 OK\r\nLOCATION: http://10.0.0.5/\r\n", nullptr},
        ReplyCase{"a NOTIFY", "NOTIFY * HTTP/1.1\r\nLOCATION: http://10.0.0.5/\r\n\r\n", nullptr},
        ReplyCase{"a search request", "M-SEARCH * HTTP/1.1\r\nLOCATION: http://10.0.0.5/\r\n\r\n", nullptr},
        ReplyCase{"nothing", "", nullptr},
        ReplyCase{"a reply longer than any device's",
                  "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.5/\r\nX: " + std::string(kReplyLimit, 'x') + "\r\n\r\n",
                  nullptr}),
    [](const ::testing::TestParamInfo<ReplyCase>& param) { return "case" + std::to_string(param.index); });

}  // namespace
}  // namespace kelvarin::discovery
