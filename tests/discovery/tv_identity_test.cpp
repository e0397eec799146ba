/*
 * Pins down how a device description is cleaned for display and how a TV is told from other
 * devices. CleanText turns raw bytes into a single line of valid UTF-8 of limited length,
 * MadeBySharp looks at the first word of a maker's name, and Judge weighs the device type, the IP
 * control flag and the maker. The tests share no state and need no network.
 */
#include "core/discovery/tv_identity.h"

#include <gtest/gtest.h>

namespace kelvarin::discovery {
namespace {

TEST(CleanText, MakesADescriptionsTextFitToShow) {
    // The C1 literal is split because its hex escape would otherwise swallow the c of "control".
    // The NUL case gives its length, 10, since a plain C string would end at the NUL.
    const struct {
        std::string given;
        std::string shown;
    } cases[] = {
        {"AQUOS \nLC-60LE650U", "AQUOS LC-60LE650U"},
        {"  \t name\r\n\r\n", "name"},
        {"a\x1b[31mred\x1b[0m", "a [31mred [0m"},  // a terminal's escapes lose their ESC
        {"caf\xc3\xa9 TV", "caf\xc3\xa9 TV"},      // UTF-8 stays
        {"bad\xff\xfe bytes\xc3", "bad bytes"},    // what is not UTF-8 goes
        {"over\xc0\xaflong", "overlong"},          // so does an overlong form
        {"c1\xc2\x9b"
         "control",
         "c1control"},  // C1 controls steer terminals too
        {std::string("nul\0inside", 10), "nul inside"},
        {"\x7f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanText(c.given), c.shown) << c.given;
}

TEST(CleanText, CutsAtACharactersBoundary) {
    EXPECT_EQ(CleanText(std::string(200, 'a')).size(), kShownTextLimit);
    // The é takes bytes 3 and 4, so a limit of 3 drops it whole instead of leaving half a
    // character.
    EXPECT_EQ(CleanText("ab\xc3\xa9", 3), "ab");
    // Cutting after three bytes leaves "ab " and the space at the end is trimmed as well.
    EXPECT_EQ(CleanText("ab cd", 3), "ab");
}

TEST(MadeBySharp, IsTheMakersNameAsTheFirstWord) {
    for (const char* maker : {"Sharp Corporation", "SHARP", "sharp", " Sharp\n", "Sharp, Inc.", "Sharp."}) {
        EXPECT_TRUE(MadeBySharp(maker)) << maker;
    }
    for (const char* maker : {"Sharpe Devices", "Not Sharp", "", "Shar", "ACME Sharp"}) {
        EXPECT_FALSE(MadeBySharp(maker)) << maker;
    }
}

TEST(Judge, TellsTheTvFromOtherDevices) {
    DeviceDescription tv;
    tv.deviceType = "urn:schemas-sharp-co-jp:device:AquosIPC:1";
    EXPECT_EQ(Judge(tv), Judgement::Tv);
    DeviceDescription embedded;
    embedded.deviceType = "urn:schemas-upnp-org:device:MediaRenderer:1";
    embedded.ipControl = true;
    EXPECT_EQ(Judge(embedded), Judgement::Tv);
    DeviceDescription renderer;
    renderer.deviceType = "urn:schemas-upnp-org:device:MediaRenderer:1";
    renderer.manufacturer = "Sharp Corporation";
    // The same device type as above but without the flag: now the maker decides, and even then
    // only an open port settles it.
    EXPECT_EQ(Judge(renderer), Judgement::TvIfPortOpen);
    renderer.manufacturer = "Other Electronics";
    EXPECT_EQ(Judge(renderer), Judgement::NotTv);
}

}  // namespace
}  // namespace kelvarin::discovery
