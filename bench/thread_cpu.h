// CPU time of the calling thread alone (user + system), so that a simulated TV running in other
// threads of the same process is not counted.
#pragma once

#include <sys/resource.h>

namespace kelvarin::bench {

inline double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace kelvarin::bench
