/*
 * Checks the conversion of text to a 16-bit integer and the padding of numbers with leading zeros
 * against tables of expected results.
 */
#include "core/commands/text_to_int16.h"

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

TEST(TextToInt16, AcceptsSignedDecimalWithBlanksAround) {
    struct Case {
        std::string text;
        // Empty where the text must be refused, which keeps a refusal apart from a parsed 0.
        std::optional<int16_t> value;
    };
    // 32767 and -32768 pass, one step beyond either does not. The last entry gives its length, 2,
    // to keep the NUL in the string; without it the text would be a valid "4".
    const Case cases[] = {
        {"25\r", 25},
        {"0", 0},
        {" 7", 7},
        {"\t\r\n-12 \n", -12},
        {"+5", 5},
        {"32767", 32767},
        {"-32768", -32768},
        {"0007", 7},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"40000", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"ab", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1e2", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"ERR\r", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {std::string("4\0", 2), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(TextToInt16(c.text), c.value);
    }
}

TEST(ZeroPadded, FillsToTheWidth) {
    EXPECT_EQ(ZeroPadded(0, 3), "000");
    EXPECT_EQ(ZeroPadded(30, 3), "030");
    EXPECT_EQ(ZeroPadded(100, 3), "100");
    EXPECT_EQ(ZeroPadded(7, 4), "0007");
    EXPECT_EQ(ZeroPadded(1234, 4), "1234");
}

}  // namespace
}  // namespace kelvarin
