#include "core/link/frame.h"

#include <gtest/gtest.h>

#include "core/link/reserved_names.h"

namespace kelvarin {
namespace {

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
    const Case cases[] = {
        {"POWR0", "50 4F 57 52 30 20 20 20 0D"},
        {"VOLM????", "56 4F 4C 4D 3F 3F 3F 3F 0D"},
        {"VOLM030 /TRAY", "56 4F 4C 4D 30 33 30 20 0D"},
        {"", "20 20 20 20 20 20 20 20 0D"},
        {"powr0", "70 6F 77 72 30 20 20 20 0D"},
        {"\xE9", "E9 20 20 20 20 20 20 20 0D"},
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
    const Case cases[] = {
        {"10002", 10002}, {"1", 1}, {"65535", 65535}, {"00080", 80}, {"0", std::nullopt},
        {"65536", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {" 10002", std::nullopt},
        {"-1", std::nullopt}, {"99999999999999999999", std::nullopt}, {"+80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePort(c.text), c.port);
    }
}

TEST(ReservedNames, OnlyTheInvalidDomainIsRefusedUpFront) {
    EXPECT_TRUE(modTCP::IsReservedInvalidName("tv.invalid"));
    EXPECT_TRUE(modTCP::IsReservedInvalidName("TV.INVALID."));
    EXPECT_TRUE(modTCP::IsReservedInvalidName("invalid"));
    EXPECT_FALSE(modTCP::IsReservedInvalidName("notinvalid"));
    EXPECT_FALSE(modTCP::IsReservedInvalidName("invalid.lan"));
    EXPECT_FALSE(modTCP::IsReservedInvalidName("127.0.0.1"));
}

}  // namespace
}  // namespace kelvarin
