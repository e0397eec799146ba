// `kelvarin /CMD=...` when the TV has moved, run as a user runs it without a display, on the test network: the
// connection error, then where the TV answers now, exit status 1, and the settings left as they were. Qt is
// loaded only for that search.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/known_tv_file.h"
#include "tests/discovery/portable_program.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"

namespace kelvarin::testing {
namespace {

constexpr const char* kErrorLine = "Kelvarin :: Error: Error connecting to TV.\n";

// Kelvarin.ini for the TV at 192.168.77.2 and, when given, Kelvarin-tv.ini beside the program.
struct MovedTvProgram : PortableProgram {
    MovedTvProgram(uint16_t port, const std::string& knownTv) : PortableProgram("192.168.77.2", port) {
        if (!knownTv.empty()) folder.Write(kKnownTvFileName, knownTv);
    }
    ChildResult Mute(std::string& loaded) const { return Run({"/CMD=MUTE0"}, loaded); }
};

const std::string kKnownFile = "[TV]\r\nTVAddress=192.168.77.2\r\nUDN=uuid:tv-1\r\n";

TEST(FoundAgainCommand, SaysWhereTheTvAnswersNowAndChangesNothing) {
    REQUIRE_TEST_NETWORK();
    uint16_t port = 0;
    std::string loaded;
    {
        TestTv tv(2, {.announce = Named("Living room", "uuid:tv-1")});
        port = tv.ControlPort();
        const MovedTvProgram reached(port, kKnownFile);
        const ChildResult sent = reached.Mute(loaded);
        EXPECT_EQ(sent.exitStatus, 0) << sent.err;
        EXPECT_EQ(sent.err, "");
        EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << "a command that reaches the TV loads no Qt";
    }
    TestTv moved(3, {.controlPort = port, .announce = Named("Living room", "uuid:tv-1")});
    const MovedTvProgram p(port, kKnownFile);
    const ChildResult r = p.Mute(loaded);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, std::string(kErrorLine) +
                         "Kelvarin: Your TV now answers at 192.168.77.3. Change the address in Kelvarin's settings.\n");
    EXPECT_NE(loaded.find("kelvarin-find.so"), std::string::npos) << "the search needs the finding module";
    EXPECT_TRUE(moved.Control().RawFrames().empty()) << "the command is not sent there";
    EXPECT_EQ(p.folder.Read("Kelvarin.ini"), p.settings);
    EXPECT_EQ(p.folder.Read(kKnownTvFileName), kKnownFile);
}

TEST(FoundAgainCommand, OnlyTheConnectionErrorWhenTheKnownTvIsNotFound) {
    REQUIRE_TEST_NETWORK();
    struct Case {
        const char* what;
        const char* udnAnswering;  // the UDN of the TV at 192.168.77.3
        std::string knownFile;
        bool searched;
    };
    const Case cases[] = {
        {"another TV answers", "uuid:tv-2", kKnownFile, true},
        {"no UDN known", "uuid:tv-1", "", false},
        {"a broken file", "uuid:tv-1", "[TV]\r\nUDN=uuid:tv-1\r\n", false},
        {"the UDN known for another address", "uuid:tv-1", "[TV]\r\nTVAddress=192.168.77.9\r\nUDN=uuid:tv-1\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTv other(3, {.announce = Named("Bedroom", c.udnAnswering)});
        const MovedTvProgram p(other.ControlPort(), c.knownFile);
        std::string loaded;
        const ChildResult r = p.Mute(loaded);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, kErrorLine);
        EXPECT_EQ(loaded.find("libQt6") != std::string::npos, c.searched) << "Qt only for a search";
        EXPECT_EQ(p.folder.Read("Kelvarin.ini"), p.settings);
    }
}

}  // namespace
}  // namespace kelvarin::testing
