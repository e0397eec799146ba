// The median of a benchmark's runs: with an odd count of them, one of the runs.
#pragma once

#include <algorithm>
#include <vector>

namespace kelvarin::bench {

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace kelvarin::bench
