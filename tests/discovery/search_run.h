// One search run to its end on Qt's event loop, as the program runs it, with what it reported.
#pragma once

#include <vector>

#include "core/discovery/tv_search.h"

namespace kelvarin::testing {

struct SearchRun {
    bool ended = false;  // false: it had not ended after the test's own limit
    std::vector<discovery::FoundTv> found;
    discovery::SearchSummary summary;
    double firstFoundSeconds = -1;  // from the start
    double endedSeconds = -1;
};

// The search on the test network's interface (unless `options` names others).
discovery::SearchOptions TestSearchOptions(uint16_t controlPort);

SearchRun RunSearch(const discovery::SearchOptions& options, int limitMs = 20000);

}  // namespace kelvarin::testing
