// The search runner of the program's windows under Wine: a search's end reported once, from the message loop
// (so that the next search may start from inside it), and nothing after a cancel. The searches here have no
// interface to search on (none has that name), so they end at their first timer tick and send nothing; the
// dialog and the first start against announcing TVs are win32_find_session's.
#include "platform/win32_find/tv_finder.h"

#include <gtest/gtest.h>
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <memory>

#include "tests/win32/host/message_pump.h"

namespace kelvarin::win32 {
namespace {

class Finder : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data{};
        ASSERT_EQ(WSAStartup(0x0202, &data), 0);
        options.interfaces = {"no such interface"};
        options.probe = false;
    }
    void TearDown() override { WSACleanup(); }

    discovery::SearchOptions options;
};

TEST_F(Finder, ReportsTheEndOnceAndMayStartTheNextSearchFromIt) {
    int ends = 0;
    int found = 0;
    std::unique_ptr<TvFinder> finder = std::make_unique<TvFinder>();
    TvFinder::Reports reports;
    reports.found = [&found](const discovery::FoundTv&) { ++found; };
    reports.ended = [&](const discovery::SearchSummary& summary) {
        EXPECT_EQ(summary.interfacesSearched, 0);
        EXPECT_FALSE(finder->Running()) << "the search has ended when its end is reported";
        // The first end starts a second search, from inside the report.
        if (++ends == 1) finder->Start(options, reports);
    };
    finder->Start(options, reports);
    EXPECT_TRUE(finder->Running());
    EXPECT_EQ(ends, 0) << "never from inside Start";
    ASSERT_TRUE(PumpUntil([&] { return ends == 2; }, 5000, AfterDone::LeaveQueued));
    EXPECT_FALSE(PumpUntil([&] { return ends > 2; }, 500, AfterDone::LeaveQueued)) << "each search ends once";
    EXPECT_EQ(found, 0);
}

TEST_F(Finder, NothingIsReportedAfterACancelOrANewStart) {
    TvFinder finder;
    int firstEnds = 0;
    int secondEnds = 0;
    finder.Start(options, {nullptr, [&](const discovery::SearchSummary&) { ++firstEnds; }});
    finder.Cancel();
    EXPECT_FALSE(finder.Running());
    EXPECT_FALSE(PumpUntil([&] { return firstEnds > 0; }, 1000, AfterDone::LeaveQueued))
        << "a cancelled search reports nothing";

    // The first search's end is on its way when the second starts: only the second's is reported.
    finder.Start(options, {nullptr, [&](const discovery::SearchSummary&) { ++firstEnds; }});
    ASSERT_TRUE(PumpUntil([&] { return !finder.Running(); }, 5000, AfterDone::LeaveQueued));
    finder.Start(options, {nullptr, [&](const discovery::SearchSummary&) { ++secondEnds; }});
    ASSERT_TRUE(PumpUntil([&] { return secondEnds == 1; }, 5000, AfterDone::LeaveQueued));
    EXPECT_FALSE(PumpUntil([&] { return secondEnds > 1; }, 700, AfterDone::LeaveQueued))
        << "the first search's end is not the second's";
    EXPECT_EQ(firstEnds, 0);
}

}  // namespace
}  // namespace kelvarin::win32
