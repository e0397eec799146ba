// `kelvarin /FIND` run as a user runs it, without a display, on the test network with the TVs' usual port.
#include <gtest/gtest.h>

#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"
#include "tests/support/child_process.h"

namespace kelvarin::testing {
namespace {

constexpr uint16_t kUsualPort = 10002;  // /FIND asks the settings' default; the namespace is this test's own

ChildResult Find(const std::string& argument = "/FIND") {
    ChildOptions options;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.timeoutSeconds = 30;
    return RunChild(KELVARIN_PROGRAM, {argument}, options);
}

TEST(FindCommand, PrintsEachTvFoundOnALineOfItsOwn) {
    REQUIRE_TEST_NETWORK();
    TestTv first(2, {.controlPort = kUsualPort, .announce = Named("Living room", "uuid:tv-1")});
    // A line break, and CSI as a C1 control (a terminal would take "\x9b2J" as "clear the screen"): both
    // may stand in XML.
    tvsim::AnnounceOptions odd = Named(
        "Odd\n\xc2\x9b"
        "2Jname",
        "uuid:tv-2");
    TestTv second(3, {.controlPortOpen = false, .announce = odd});
    const ChildResult result = Find("/find");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string firstLine = "192.168.77.2:10002\tLiving room\tAQUOS LC-60LE650U\tuuid:tv-1\n";
    // Port closed: none shown; the line break is a space, the control character gone.
    const std::string secondLine = "192.168.77.3\tOdd 2Jname\tAQUOS LC-60LE650U\tuuid:tv-2\n";
    EXPECT_TRUE(result.out == firstLine + secondLine || result.out == secondLine + firstLine) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(FindCommand, PrintsATvFoundByTheProbe) {
    REQUIRE_TEST_NETWORK();
    TestTv tv(5, {.controlPort = kUsualPort, .announce = std::nullopt});
    const ChildResult result = Find();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "192.168.77.5:10002\t-\tKV-SIM40\t-\n");  // the model as MNRD1 answers it
}

TEST(FindCommand, SaysWhatToCheckWhenNothingIsFound) {
    REQUIRE_TEST_NETWORK();
    const ChildResult result = Find();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Kelvarin: no TV was found.\nCheck that the TV is on, that IP control is enabled in its network setup "
              "menu, and that this computer is on the same network as the TV.\n");
}

}  // namespace
}  // namespace kelvarin::testing
