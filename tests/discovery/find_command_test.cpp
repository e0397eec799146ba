// `kelvarin /FIND` run as a user runs it, without a display, on the test network with the TVs' usual port.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/discovery/portable_program.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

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

TEST(FindCommand, ChecksThePortTheSettingsName) {
    REQUIRE_TEST_NETWORK();
    // A Sharp device that does not describe IP control counts only when the configured port accepts.
    tvsim::AnnounceOptions sharpOnly = Named("Living room", "uuid:tv-1");
    sharpOnly.device.deviceType = "urn:schemas-upnp-org:device:MediaRenderer:1";
    sharpOnly.device.serviceType = "";
    TestTv tv(2, {.announce = sharpOnly});
    const PortableProgram p("192.168.77.2", tv.ControlPort());
    std::string loaded;
    const ChildResult result = p.Run({"/FIND"}, loaded);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "192.168.77.2:" + std::to_string(tv.ControlPort()) + "\tLiving room\tAQUOS LC-60LE650U\tuuid:tv-1\n");
    EXPECT_FALSE(p.folder.Exists("config")) << "no folder made for the settings it only reads";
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

#ifdef KELVARIN_WINDOWS_PROGRAM
// kelvarin.exe /FIND under Wine, in a Wine prefix of its own, so that its wineserver (which makes Wine's
// sockets) starts inside this test's network namespace.
TEST(FindCommand, OnWindowsUnderWine) {
    REQUIRE_TEST_NETWORK();
    if (access(KELVARIN_WINDOWS_PROGRAM, R_OK) != 0) GTEST_SKIP() << "no cross-built " KELVARIN_WINDOWS_PROGRAM;
    const TempFolder folder;
    const std::string prefix = folder.File("prefix");
    ChildOptions options;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.setEnvironment = {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
    options.timeoutSeconds = 240;
    {
        TestTv tv(2, {.controlPort = kUsualPort, .announce = Named("Living room", "uuid:tv-1")});
        const ChildResult found = RunChild(KELVARIN_WINE, {KELVARIN_WINDOWS_PROGRAM, "/find"}, options);
        EXPECT_EQ(found.exitStatus, 0) << found.err;
        // Windows' text mode ends each line in CR LF.
        EXPECT_EQ(found.out, "192.168.77.2:10002\tLiving room\tAQUOS LC-60LE650U\tuuid:tv-1\r\n");
    }
    const ChildResult none = RunChild(KELVARIN_WINE, {KELVARIN_WINDOWS_PROGRAM, "/FIND"}, options);
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err.rfind("Kelvarin: no TV was found.\r\n", 0), 0u) << none.err;
    options.timeoutSeconds = 30;
    RunChild(KELVARIN_WINESERVER, {"-k"}, options);
}
#endif

}  // namespace
}  // namespace kelvarin::testing
