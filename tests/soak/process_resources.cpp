/*
 * Reads this process's descriptor count and resident memory afresh from /proc/self at each call.
 */
#include "tests/soak/process_resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelvarin::testing {

std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    // If the listing cannot be opened, count stays 0 and must not wrap below it.
    return count > 0 ? count - 1 : 0;  // the directory being listed holds one itself
}

std::size_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    std::size_t sizePages = 0;
    std::size_t residentPages = 0;
    statm >> sizePages >> residentPages;
    // 2560 resident pages of 4096 bytes give 10240 KiB.
    return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

}  // namespace kelvarin::testing
