/*
 * Checks the helpers that turn text into what the TV link needs: the command frame, the port
 * number, and the host names settled before any lookup. Three of the tests walk a table of inputs
 * and expected results, tracing the row that fails. The tests share no state, so their order does
 * not matter.
 */
#include "core/link/frame.h"

#include <gtest/gtest.h>

#include "core/link/host_names.h"

namespace kelvarin {
namespace {

// The loop variable is unsigned so that bytes above 0x7F index the digits correctly: 0xE9 gives 14
// and 9, hence "E9".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Frame, EightCharactersThenCarriageReturn) {
    struct Case {
        std::string command;
        std::string hex;
    };
    // Short commands are padded with spaces and long ones cut at eight characters, so "VOLM030
    // /TRAY" leaves as "VOLM030 " and the CR is always the ninth byte.
    const Case cases[] = {
        {"POWR0", "50 4F 57 52 30 20 20 20 0D"},         {"VOLM????", "56 4F 4C 4D 3F 3F 3F 3F 0D"},
        {"VOLM030 /TRAY", "56 4F 4C 4D 30 33 30 20 0D"}, {"", "20 20 20 20 20 20 20 20 0D"},
        {"powr0", "70 6F 77 72 30 20 20 20 0D"},         {"\xE9", "E9 20 20 20 20 20 20 20 0D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Hex(BuildFrame(c.command)), c.hex);
    }
}

TEST(Frame, PortTextMustBeAWholeNumberFrom1To65535) {
    struct Case {
        const char* text;
        std::optional<uint16_t> port;
    };
    // 65536 is the first value that would wrap to 0 in a uint16_t; the twenty nines overflow 64
    // bits too.
    const Case cases[] = {
        {"10002", 10002},
        {"1", 1},
        {"65535", 65535},
        {"00080", 80},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {" 10002", std::nullopt},
        {"-1", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePort(c.text), c.port);
    }
}

TEST(ReservedNames, OnlyTheInvalidDomainIsRefusedUpFront) {
    EXPECT_TRUE(tcp::IsReservedInvalidName("tv.invalid"));
    EXPECT_TRUE(tcp::IsReservedInvalidName("TV.INVALID."));
    EXPECT_TRUE(tcp::IsReservedInvalidName("invalid"));
    EXPECT_FALSE(tcp::IsReservedInvalidName("notinvalid"));
    EXPECT_FALSE(tcp::IsReservedInvalidName("invalid.lan"));
    EXPECT_FALSE(tcp::IsReservedInvalidName("127.0.0.1"));
}

TEST(HostNames, WhatIsAnsweredWithoutAResolver) {
    struct Case {
        const char* name;
        std::string host;
        std::optional<std::string> answer;  // none: the resolver is asked
    };
    // An empty answer means refused without a lookup, unlike none.
    const Case cases[] = {
        {"an address", "192.168.1.20", std::nullopt},
        {"a name", "tv.lan", std::nullopt},
        {"a reserved name", "tv.invalid", ""},
        {"a NUL inside: given back for the connect to refuse", std::string("tv\0.lan", 7), std::string("tv\0.lan", 7)},
        {"a line end", "tv.lan\r\n", "tv.lan\r\n"},
        {"a DEL", "tv\x7f", "tv\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tcp::ResolvedWithoutLookup(c.host), c.answer);
    }
    const unsigned char bytes[] = {192, 168, 0, 255};
    EXPECT_EQ(tcp::DottedQuad(bytes), "192.168.0.255");
}

}  // namespace
}  // namespace kelvarin
