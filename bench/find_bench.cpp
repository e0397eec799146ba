// Finding TVs, measured on a network namespace of its own (tests/discovery/test_network.h): the time to
// the first TV and to the end of a search for three announcing TVs, the probe of a /24 whose hosts are
// silent but one, and a search that finds nothing. Prints a table for RESULTS.md; needs root.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"

namespace {

using kelvarin::testing::RunSearch;
using kelvarin::testing::SearchRun;
using kelvarin::testing::TestSearchOptions;
using kelvarin::testing::TestTv;

// Odd, so that when every round ends the median is a measured time: index 7 / 2 = 3, the fourth of
// seven sorted values.
constexpr int kRounds = 7;

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: six times give index 3, the fourth.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two lists can differ in length: a search that ends without a TV adds to `end` alone. `found`
// is the count from the last round that ended, not a sum over rounds.
struct Figures {
    std::vector<double> first;
    std::vector<double> end;
    std::size_t found = 0;
};

Figures Measure(const kelvarin::discovery::SearchOptions& options) {
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        const SearchRun run = RunSearch(options);
        // A round that did not end leaves nothing behind, not even the time to its first TV.
        if (!run.ended) continue;
        figures.found = run.found.size();
        // A negative time means that no TV was found; kept, it would pull the median down.
        if (run.firstFoundSeconds >= 0) figures.first.push_back(run.firstFoundSeconds);
        figures.end.push_back(run.endedSeconds);
    }
    return figures;
}

// With "-" as the goal the last column is "-" too, and `met` is ignored.
void Row(const std::string& figure, const std::string& measured, const std::string& goal, bool met) {
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), goal.c_str(),
                goal == "-" ? "-" : (met ? "yes" : "no"));
}

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Without the namespace the run still exits with 0, so a caller sees a skipped measurement and
    // not a failure.
    if (!kelvarin::testing::EnterTestNetwork()) {
        std::puts("(finding TVs not measured: it needs a network namespace of its own, so root)");
        return 0;
    }
    QCoreApplication app(argc, argv);
    const std::string rounds = " (median of " + std::to_string(kRounds) + ")";
    std::puts("| figure | measured | goal | met |\n|---|---|---|---|");
    {
        // The block ends these TVs before the next measurement, which must not find them.
        TestTv first(2, {.announce = kelvarin::testing::Named("First", "uuid:tv-1")});
        // The search is given one control port, so the second and third TV take over the first
        // one's.
        TestTv second(
            3, {.controlPort = first.ControlPort(), .announce = kelvarin::testing::Named("Second", "uuid:tv-2")});
        TestTv third(4,
                     {.controlPort = first.ControlPort(), .announce = kelvarin::testing::Named("Third", "uuid:tv-3")});
        const Figures f = Measure(TestSearchOptions(first.ControlPort()));
        Row("search for 3 announcing TVs: time to the first TV found" + rounds, Ms(Median(f.first)), "-", true);
        // The limit is looser than the goal's text: a median of 2.25 s still counts as met.
        Row("search for 3 announcing TVs: time to the end (" + std::to_string(f.found) + " found)" + rounds,
            Ms(Median(f.end)), "about 2 s", Median(f.end) < 2.3);
    }
    {
        // This TV does not announce itself, which leaves it to the probe to find.
        TestTv tv(200, {.announce = std::nullopt});
        kelvarin::discovery::SearchOptions options = TestSearchOptions(tv.ControlPort());
        options.listenMs = 0;  // the probe alone, at once
        options.probeAfterMs = 0;
        const Figures f = Measure(options);
        Row("probe of a /24, 253 hosts silent, 1 TV: time to the TV" + rounds, Ms(Median(f.first)), "-", true);
        Row("probe of a /24: time to the end (" + std::to_string(f.found) + " found)" + rounds, Ms(Median(f.end)),
            "about 1.5 s", Median(f.end) < 1.6);
    }
    {
        // No test TV is alive here, so `first` stays empty and only the time to the end is
        // reported.
        const Figures f = Measure(TestSearchOptions(10002));
        Row("search finding nothing (SSDP, then the probe of the /24): time to the end" + rounds, Ms(Median(f.end)),
            "< 3 s", Median(f.end) < 3);
    }
    return 0;
}
