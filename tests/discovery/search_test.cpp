// Searches on the test network against simulated TVs: what is found, how often, and what is sent to them.
#include <dirent.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <ostream>
#include <set>

#include "platform/qt_find/tv_finder.h"
#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"

namespace kelvarin::testing {
namespace {

using discovery::FoundBy;
using discovery::FoundTv;

// The set drops order and repeats, so a TV reported twice looks the same as one reported once.
// Tests that care about repeats also check the size of `found`.
std::set<std::string> Addresses(const std::vector<FoundTv>& found) {
    std::set<std::string> addresses;
    for (const FoundTv& tv : found) addresses.insert(tv.address);
    return addresses;
}

TEST(Search, FindsOneTvAndOnlyConnectsToItsControlPort) {
    REQUIRE_TEST_NETWORK();
    TestTv tv(2);
    const SearchRun run = RunSearch(TestSearchOptions(tv.ControlPort()));
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    const FoundTv& found = run.found[0];
    EXPECT_EQ(found.address, "192.168.77.2");
    EXPECT_EQ(found.port, tv.ControlPort());
    EXPECT_EQ(found.name, "AQUOS LE650U");
    EXPECT_EQ(found.model, "AQUOS LC-60LE650U");
    EXPECT_EQ(found.manufacturer, "Sharp Corporation");
    EXPECT_EQ(found.udn, "uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001");
    EXPECT_EQ(found.foundBy, FoundBy::Search);
    EXPECT_EQ(run.summary.interfacesSearched, 1);
    // The probe is left on here, yet no host is probed: a TV found by its announcement spares the
    // subnet the probe.
    EXPECT_EQ(run.summary.hostsProbed, 0);
    // The port's check is a connect and nothing else; the description is fetched once for all its replies.
    EXPECT_EQ(tv.Control().ConnectionsAccepted(), 1);
    // Not even the model is asked for. Only the probe sends MNRD1, so the model checked above
    // comes from the description.
    EXPECT_TRUE(tv.Control().Received().empty());
    EXPECT_EQ(tv.Announced().Description().Requests(), 1);
    EXPECT_EQ(tv.Announced().Responder().Searches(), 5);  // two requests, then three
}

TEST(Search, FindsThreeTvsEachOnce) {
    REQUIRE_TEST_NETWORK();
    TestTv first(2, {.announce = Named("First", "uuid:tv-1")});
    // A search checks a single control port on all addresses, so the second and third TV take the
    // number the first was given. Each has an address of its own, so the port does not clash.
    TestTv second(3, {.controlPort = first.ControlPort(), .announce = Named("Second", "uuid:tv-2")});
    TestTv third(4, {.controlPort = first.ControlPort(), .announce = Named("Third", "uuid:tv-3")});
    const SearchRun run = RunSearch(TestSearchOptions(first.ControlPort()));
    ASSERT_TRUE(run.ended);
    std::set<std::string> names;
    // Name, UDN and address are joined into one string, so that one TV's name reported with
    // another's address fails the comparison.
    for (const FoundTv& tv : run.found) names.insert(tv.name + " " + tv.udn + " " + tv.address);
    EXPECT_EQ(names, (std::set<std::string>{"First uuid:tv-1 192.168.77.2", "Second uuid:tv-2 192.168.77.3",
                                            "Third uuid:tv-3 192.168.77.4"}));
    // The set above would swallow a TV listed twice; the count would not.
    EXPECT_EQ(run.found.size(), 3u);
    for (TestTv* tv : {&first, &second, &third}) EXPECT_EQ(tv->Announced().Description().Requests(), 1);
}

TEST(Search, WaitsForASlowDescription) {
    REQUIRE_TEST_NETWORK();
    tvsim::AnnounceOptions slow;
    slow.description.behaviour = tvsim::DescriptionBehaviour::Slow;
    // Together with the reply delay below, the description is complete no sooner than about 1.8 s
    // after a request (300 ms + 1500 ms). The search has to stay open while a fetch is still under
    // way.
    slow.description.delay = std::chrono::milliseconds(1500);
    slow.ssdp.replyDelay = std::chrono::milliseconds(300);
    TestTv tv(2, {.announce = slow});
    const SearchRun run = RunSearch(TestSearchOptions(tv.ControlPort()));
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].name, "AQUOS LE650U");
}

TEST(Search, LeavesOutATvWhoseDescriptionIsBroken) {
    REQUIRE_TEST_NETWORK();
    TestTv good(2);
    tvsim::AnnounceOptions broken;
    broken.description.behaviour = tvsim::DescriptionBehaviour::BrokenXml;
    TestTv bad(3, {.controlPort = good.ControlPort(), .announce = broken});
    const SearchRun run = RunSearch(TestSearchOptions(good.ControlPort()));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Addresses(run.found), std::set<std::string>{"192.168.77.2"});
    EXPECT_EQ(run.summary.descriptionsFailed, 1);
    // The bad TV's control port is open and is the one searched for, but without a readable
    // description it is never tried. No probe reaches it either, since the good TV was found.
    EXPECT_EQ(bad.Control().ConnectionsAccepted(), 0);
}

// Which described devices count as TVs: the TV's own device type, or the maker's name and the control port open.
struct JudgementCase {
    const char* what;
    std::string deviceType;
    std::string serviceType;
    std::string manufacturer;
    bool portOpen;
    bool listed;
    // Whether the entry carries a port; looked at only when `listed` is true.
    bool portShown;
};

class SearchJudges : public ::testing::TestWithParam<JudgementCase> {};

// Puts one described device on the network for each case and checks both outcomes: listed, with or
// without a port, or counted in `devicesNotTv`.
TEST_P(SearchJudges, TheDevicesDescribed) {
    REQUIRE_TEST_NETWORK();
    const JudgementCase& c = GetParam();
    tvsim::AnnounceOptions options;
    options.device.deviceType = c.deviceType;
    options.device.serviceType = c.serviceType;
    options.device.manufacturer = c.manufacturer;
    TestTv device(2, {.controlPortOpen = c.portOpen, .announce = options});
    // For a closed case the search is given a port on which nothing listens, so the check of the
    // device's port fails.
    discovery::SearchOptions search = TestSearchOptions(c.portOpen ? device.ControlPort() : tvsim::ClosedPort());
    // With nothing listed the search would go on to probe, and the probe could list a device by
    // its open port alone. In the last case, another maker's renderer with its port open, that
    // would hide the judgement under test.
    search.probe = false;
    const SearchRun run = RunSearch(search);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), c.listed ? 1u : 0u);
    if (c.listed) {
        EXPECT_EQ(run.found[0].port.has_value(), c.portShown);
    }
    EXPECT_EQ(run.summary.devicesNotTv, c.listed ? 0 : 1);
}

const char* const kRenderer = "urn:schemas-upnp-org:device:MediaRenderer:1";
const char* const kIpControl = "urn:schemas-sharp-co-jp:device:AquosIPC:1";
const char* const kIpService = "urn:schemas-sharp-co-jp:service:X_IPcontrol:1";

// The first case is listed though its port is closed, only without a port. The second shows that
// the service type is enough, whatever the maker and device type. The third and fourth differ only
// in the port, which decides for the maker's renderer; the fifth shows that an open port does not
// help another maker. Names are built from the index because GoogleTest allows no spaces or commas
// in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchJudges,
    ::testing::Values(
        JudgementCase{"the TV, its port closed", kIpControl, kIpService, "Sharp Corporation", false, true, false},
        JudgementCase{"the TV's service under another maker", kRenderer, kIpService, "Other", true, true, true},
        JudgementCase{"the maker's renderer, port open", kRenderer, "", "Sharp Corporation", true, true, true},
        JudgementCase{"the maker's renderer, port closed", kRenderer, "", "Sharp Corporation", false, false, false},
        JudgementCase{"another maker's renderer, port open", kRenderer, "", "Other Electronics", true, false, false}),
    [](const ::testing::TestParamInfo<JudgementCase>& param) { return "case" + std::to_string(param.index); });

// A TV announces a media renderer beside its IP-control device, on the same address with a UDN of its own;
// whichever description comes back first, the TV is listed once, by its IP-control device.
struct RendererOrderCase {
    const char* what;
    bool rendererFirst;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's words instead of the
// struct's raw bytes.
void PrintTo(const RendererOrderCase& c, std::ostream* out) { *out << c.what; }

class SearchWithRenderer : public ::testing::TestWithParam<RendererOrderCase> {};

TEST_P(SearchWithRenderer, ListsTheTvByItsIpControlDevice) {
    REQUIRE_TEST_NETWORK();
    const RendererOrderCase& c = GetParam();
    SCOPED_TRACE(c.what);
    tvsim::AnnounceOptions options;
    // The renderer must exist before the next line, which may bind a reference inside this
    // optional.
    options.renderer = tvsim::RendererSetting{};
    // A reference into `options`, so the delay has to be set before the TV is built from them.
    // With `rendererFirst` true the IP-control description is held back 500 ms, so the renderer's
    // arrives first; with false it is the other way round.
    tvsim::DescriptionSetting& later = c.rendererFirst ? options.description : options.renderer->description;
    later.behaviour = tvsim::DescriptionBehaviour::Slow;
    later.delay = std::chrono::milliseconds(500);
    TestTv tv(2, {.announce = options});
    const SearchRun run = RunSearch(TestSearchOptions(tv.ControlPort()));
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].udn, "uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001");
    EXPECT_EQ(run.found[0].port, tv.ControlPort());
    EXPECT_EQ(tv.Announced().Description().Requests(), 1);
    // Both descriptions are fetched, once each: the first to arrive does not stop the other from
    // being read.
    EXPECT_EQ(tv.Announced().RendererDescription()->Requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, SearchWithRenderer,
                         ::testing::Values(RendererOrderCase{"the renderer's description first", true},
                                           RendererOrderCase{"the IP-control device's description first", false}),
                         [](const ::testing::TestParamInfo<RendererOrderCase>& param) {
                             return param.param.rendererFirst ? "RendererFirst" : "IpControlFirst";
                         });

TEST(Search, FindingNothingProbesTheSubnetAndEnds) {
    REQUIRE_TEST_NETWORK();
    const SearchRun run = RunSearch(TestSearchOptions(tvsim::ClosedPort()));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.found.empty());
    EXPECT_EQ(run.summary.interfacesSearched, 1);
    EXPECT_EQ(run.summary.repliesRead, 0);
    // As many as a /24 has host addresses: 256 less the network and broadcast addresses.
    EXPECT_EQ(run.summary.hostsProbed, 254);
}

// Three TVs that announce nothing, so only the probe can find them: one answers the model query,
// one asks for a login, one accepts the connection and stays silent.
TEST(Search, ProbeFindsTvsThatDoNotAnswerSsdpAndLeavesTheirLoginAlone) {
    REQUIRE_TEST_NETWORK();
    TestTv plain(2, {.announce = std::nullopt});
    TestTv withLogin(3, {.controlPort = plain.ControlPort(),
                         .announce = std::nullopt,
                         .login = tvsim::LoginSetting{"admin", "secret"}});
    TestTv silent(4, {.controlPort = plain.ControlPort(), .announce = std::nullopt});
    silent.Control().NeverAnswer(true);
    const SearchRun run = RunSearch(TestSearchOptions(plain.ControlPort()));
    ASSERT_TRUE(run.ended);
    // The silent TV is missing: an open port alone is not enough for the probe, while a login
    // prompt is.
    EXPECT_EQ(Addresses(run.found), (std::set<std::string>{"192.168.77.2", "192.168.77.3"}));
    for (const FoundTv& tv : run.found) {
        EXPECT_EQ(tv.foundBy, FoundBy::Probe);
        EXPECT_EQ(tv.port, plain.ControlPort());
        EXPECT_TRUE(tv.udn.empty());
    }
    // The TV with a login is listed with an empty model, since the query is not sent to it.
    for (const FoundTv& tv : run.found) EXPECT_EQ(tv.model, tv.address == plain.Address() ? "KV-SIM40" : "");
    EXPECT_EQ(plain.Control().Received(), std::vector<std::string>{"MNRD1   "});
    // Nothing at all may be sent to a TV that asks for a login, neither a guess at the name nor
    // the query.
    for (const std::string& wire : withLogin.Control().Wire()) EXPECT_EQ(wire, "");
    EXPECT_EQ(silent.Control().Received(), std::vector<std::string>{"MNRD1   "});
}

TEST(Search, ProbesWhenTheDevicesDescribedWereNoTvs) {
    REQUIRE_TEST_NETWORK();
    tvsim::AnnounceOptions renderer;
    renderer.device.deviceType = kRenderer;
    renderer.device.serviceType = "";
    TestTv sharpRenderer(2, {.controlPortOpen = false, .announce = renderer});  // its control port closed
    TestTv quiet(3, {.announce = std::nullopt});
    const SearchRun run = RunSearch(TestSearchOptions(quiet.ControlPort()));
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].address, "192.168.77.3");
    EXPECT_EQ(run.found[0].foundBy, FoundBy::Probe);
    // A device was described but judged no TV, so the probe still ran. What holds the probe back
    // is a TV found, not a device that replied.
    EXPECT_EQ(run.summary.devicesNotTv, 1);
}

TEST(Search, OnLoopbackWhenToldTo) {
    REQUIRE_TEST_NETWORK();
    // SSDP requests go out by multicast, which Linux leaves off on the loopback interface. The
    // change stays within the test's network namespace.
    ASSERT_EQ(system("ip link set lo multicast on"), 0);
    tvsim::Options control;
    control.bindAddress = "127.0.0.2";
    tvsim::SimulatedTv tv(control);
    const tvsim::Announcement announced("127.0.0.2", {});
    // Plain options rather than `TestSearchOptions`, which would narrow the search to the test
    // interface; hence two interfaces below.
    discovery::SearchOptions options;
    options.includeLoopback = true;
    options.controlPort = tv.Port();
    options.probe = false;
    const SearchRun run = RunSearch(options);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].address, "127.0.0.2");
    EXPECT_EQ(run.summary.interfacesSearched, 2);  // lo and kv0
}

TEST(Search, WithNoInterfaceToSearchEndsAtOnce) {
    REQUIRE_TEST_NETWORK();
    discovery::SearchOptions options;
    options.interfaces = {"absent0"};
    const SearchRun run = RunSearch(options);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.found.empty());
    EXPECT_EQ(run.summary.interfacesSearched, 0);
    // The search still reports its end, but without sitting through any wait for replies.
    EXPECT_LT(run.endedSeconds, 0.5);
}

// Counts this process's open descriptors, skipping "." and "..". The one `opendir` holds is
// counted too, on each call alike, so it cancels out when two counts are compared.
int OpenDescriptors() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (const dirent* entry = readdir(folder)) count += entry->d_name[0] != '.';
    closedir(folder);
    return count;
}

TEST(Search, CancelledStopsReportingAndClosesEverySocket) {
    REQUIRE_TEST_NETWORK();
    TestTv tv(2);
    // Qt opens what it keeps for the process's life on its first search.
    ASSERT_TRUE(RunSearch(TestSearchOptions(tv.ControlPort())).ended);
    // Taken after a complete search, so that what Qt opened for good is already in the count.
    const int before = OpenDescriptors();
    {
        qt::TvFinder finder;
        int found = 0;
        bool ended = false;
        QObject::connect(&finder, &qt::TvFinder::Found, [&](const FoundTv&) {
            ++found;
            // Cancels from inside the finder's own signal, so `Cancel` has to work while the
            // finder is still reporting.
            finder.Cancel();
        });
        QObject::connect(&finder, &qt::TvFinder::Ended, [&](const discovery::SearchSummary&) { ended = true; });
        discovery::SearchOptions options = TestSearchOptions(tv.ControlPort());
        finder.Start(options);
        // A cancelled search sends no `Ended`, so nothing else would leave the event loop. The
        // four seconds also give late replies time to show up as a second `Found`.
        QTimer::singleShot(4000, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        EXPECT_EQ(found, 1);
        EXPECT_FALSE(ended);
        EXPECT_FALSE(finder.Running());
    }
    // The finder is gone by now; events still queued are handled before the count.
    QCoreApplication::processEvents();
    // Fewer is fine, as Qt may have closed something of its own meanwhile; a socket left open
    // would make it more.
    EXPECT_LE(OpenDescriptors(), before);
}

}  // namespace
}  // namespace kelvarin::testing
