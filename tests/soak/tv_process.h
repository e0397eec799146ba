// The simulated TV as a process of its own (kelvarin-tvsim), so that its threads, memory and
// descriptors are not counted with ours when a test or benchmark looks for growth.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kelvarin::testing {

class TvProcess {
public:
    // Starts the program on an ephemeral loopback port; throws std::runtime_error when it does not
    // report its port within a few seconds.
    explicit TvProcess(const std::string& program);
    ~TvProcess();  // SIGTERM, then waits for it
    TvProcess(const TvProcess&) = delete;
    TvProcess& operator=(const TvProcess&) = delete;

    [[nodiscard]] uint16_t Port() const { return port_; }
    // Lines printed so far: the port line, then one per command.
    [[nodiscard]] std::size_t LinesPrinted() const;
    // The lines themselves; a command's line begins with the command in quotes.
    [[nodiscard]] std::vector<std::string> Lines() const;

private:
    TempFolder folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace kelvarin::testing
