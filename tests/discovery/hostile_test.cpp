// Replies meant to mislead the search or to tie it up: it ends in its own time, fetches nothing it may not,
// reads no more than its limit, and lists only the real TV.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"

namespace kelvarin::testing {
namespace {

// What the hostile device at .3 is told, given the real TV's control port and the address of a well-formed
// TV description at .9 that nothing announces.
struct HostileCase {
    const char* what;
    // Changes the options in place before the device starts. The port and the address come as
    // arguments because they exist only once the test runs, long after the cases are registered.
    std::function<void(tvsim::AnnounceOptions&, uint16_t controlPort, const std::string& elsewhere)> set;
};

class HostileReplies : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileReplies, MisleadNothingAndHoldNothingUp) {
    REQUIRE_TEST_NETWORK();
    // Its control port is known only now, and the hostile device below takes the same one, so the
    // single port the search is given fits both.
    TestTv real(2);
    // A TV's description that nothing announces.
    const tvsim::DescriptionServer elsewhere(AddTestAddress(9), 0, {}, {});
    tvsim::AnnounceOptions hostile = Named("Hostile", "uuid:hostile");
    GetParam().set(hostile, real.ControlPort(), elsewhere.Url());
    TestTv device(3, {.controlPort = real.ControlPort(), .announce = hostile});

    const SearchRun run = RunSearch(TestSearchOptions(real.ControlPort()), 10000);
    // The checks below mean something only for a search that has finished, and found[0] may be
    // read only once the size is known to be 1; hence ASSERT for both.
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].address, "192.168.77.2");
    EXPECT_EQ(elsewhere.Requests(), 0);
    // Covers the case whose LOCATION names this port, and shows that the device was not tried as a
    // TV either.
    EXPECT_EQ(device.Control().ConnectionsAccepted(), 0);
    // However much it offers, the search took in no more than a few socket buffers of it.
    EXPECT_LT(device.Announced().Description().BytesSent(), std::size_t{16} * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplies,
    ::testing::Values(HostileCase{"a LOCATION at another host of the subnet",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string& elsewhere) {
                                      // This address is on the subnet and serves a good
                                      // description, so the only thing wrong with it is that it is
                                      // not the sender's.
                                      o.ssdp.location = elsewhere;
                                  }},
                      HostileCase{"a LOCATION outside the local subnets",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      o.ssdp.location = "http://203.0.113.7:12346/ipc/";
                                  }},
                      HostileCase{"a LOCATION at the TV's control port",
                                  [](tvsim::AnnounceOptions& o, uint16_t port, const std::string&) {
                                      // The device's own address, so that the port alone is the
                                      // reason to refuse. The next case does the same with port
                                      // 22.
                                      o.ssdp.location = "http://192.168.77.3:" + std::to_string(port) + "/";
                                  }},
                      HostileCase{"a LOCATION at a system port",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      o.ssdp.location = "http://192.168.77.3:22/";
                                  }},
                      HostileCase{"a description that drips forever",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      // Such a description never completes, so the search has to
                                      // give up on it by itself; run.ended is the check that
                                      // matters here.
                                      o.description.behaviour = tvsim::DescriptionBehaviour::Drip;
                                  }},
                      HostileCase{"a description of 100 MB",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      o.description.behaviour = tvsim::DescriptionBehaviour::Huge;
                                  }},
                      HostileCase{"a redirect to a description elsewhere",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string& elsewhere) {
                                      o.description.behaviour = tvsim::DescriptionBehaviour::Redirect;
                                      // The LOCATION is left as it was, so only a search that
                                      // follows the redirect would reach the other server and
                                      // raise its request count.
                                      o.description.redirectTo = elsewhere;
                                  }},
                      HostileCase{"a reply of 64 KB",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      o.ssdp.behaviour = tvsim::ReplyBehaviour::Huge;
                                  }},
                      HostileCase{"replies with malformed headers",
                                  [](tvsim::AnnounceOptions& o, uint16_t, const std::string&) {
                                      o.ssdp.behaviour = tvsim::ReplyBehaviour::Malformed;
                                  }}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return "case" + std::to_string(param.index); });

TEST(HostileReplies, ThatCannotBeReadAreNeverFetched) {
    REQUIRE_TEST_NETWORK();
    for (const tvsim::ReplyBehaviour behaviour : {tvsim::ReplyBehaviour::Huge, tvsim::ReplyBehaviour::Malformed}) {
        tvsim::AnnounceOptions options;
        options.ssdp.behaviour = behaviour;
        // Adding the enumerator's value gives each behaviour a device address of its own.
        TestTv device(3 + static_cast<int>(behaviour), {.announce = options});
        discovery::SearchOptions search = TestSearchOptions(device.ControlPort());
        // With the probe on, the device could be found through its control port without any
        // readable reply, and the list would not have to be empty.
        search.probe = false;
        const SearchRun run = RunSearch(search);
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.found.empty());
        EXPECT_EQ(device.Announced().Description().Requests(), 0);
        // Needed beside the next check, which would also hold as 0 == 0 if no reply had arrived at
        // all.
        EXPECT_GT(run.summary.repliesRefused, 0);
        EXPECT_EQ(run.summary.repliesRefused, run.summary.repliesRead);
    }
}

TEST(HostileReplies, AFloodOfLocationsIsFetchedOnlyUpToTheLimit) {
    REQUIRE_TEST_NETWORK();
    tvsim::AnnounceOptions flood;
    flood.ssdp.behaviour = tvsim::ReplyBehaviour::Flood;
    TestTv device(3, {.announce = flood});
    discovery::SearchOptions search = TestSearchOptions(device.ControlPort());
    search.probe = false;
    const SearchRun run = RunSearch(search);
    ASSERT_TRUE(run.ended);
    // Equality, not an upper bound: the flood must offer at least maxFetches locations, and the
    // search must use its whole allowance and then stop.
    EXPECT_EQ(device.Announced().Description().Requests(), search.maxFetches);
    // Whether a single fetch succeeds does not matter here; failed ones use up the allowance too.
    EXPECT_EQ(run.summary.descriptionsFailed + run.summary.descriptionsFetched, search.maxFetches);
    EXPECT_GT(run.summary.repliesRefused, 0);
}

}  // namespace
}  // namespace kelvarin::testing
