// kelvarin-tvsim --announce as a program: several at once, each found with the TV's own name and model and
// what its options describe, and the options' bad values refused.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/support/child_process.h"
#include "tests/support/line_program.h"

namespace kelvarin::testing {
namespace {

// Whether the program said it announces before its output went quiet.
bool Announces(LineProgram& program) {
    for (std::string line = program.ReadLine(); !line.empty(); line = program.ReadLine()) {
        if (line.rfind("kelvarin-tvsim announcing ", 0) == 0) return true;
    }
    return false;
}

TEST(TvsimAnnounce, SeveralProgramsAreFoundAsTheirOptionsDescribeThem) {
    REQUIRE_TEST_NETWORK();
    const std::string first = AddTestAddress(2);
    const std::string second = AddTestAddress(3);
    LineProgram one(KELVARIN_TVSIM_EXE, {"--bind", first, "--port", "0", "--announce"});
    LineProgram two(KELVARIN_TVSIM_EXE, {"--bind", second, "--port", "0", "--name", "Bedroom", "--model", "LC-32D44",
                                         "--udn", "uuid:bedroom", "--manufacturer", "SHARP"});
    ASSERT_TRUE(Announces(one));
    ASSERT_TRUE(Announces(two));
    discovery::SearchOptions options = TestSearchOptions(1);  // the ports differ: none is checked open
    options.probe = false;
    const SearchRun run = RunSearch(options);
    ASSERT_TRUE(run.ended);
    std::set<std::string> found;
    for (const discovery::FoundTv& tv : run.found) {
        found.insert(tv.address + "|" + tv.name + "|" + tv.model + "|" + tv.manufacturer + "|" + tv.udn);
    }
    EXPECT_EQ(found,
              (std::set<std::string>{
                  "192.168.77.2|Kelvarin TV|KV-SIM40|Sharp Corporation|uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001",
                  "192.168.77.3|Bedroom|LC-32D44|SHARP|uuid:bedroom",
              }));
}

TEST(TvsimAnnounce, RefusesBadValues) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--description", "sometimes"},
             {"--ssdp-reply", "loud"},
             {"--ssdp-port", "0"},
             {"--description-port", "70000"},
             {"--reply-delay", "-1"},
         }) {
        ChildOptions options;
        options.timeoutSeconds = 10;
        const ChildResult result = RunChild(KELVARIN_TVSIM_EXE, arguments, options);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0];
        EXPECT_NE(result.err.find("bad value for " + arguments[0]), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace kelvarin::testing
