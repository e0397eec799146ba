// Processes started in the background: held at a gate until released together, and watched while
// they run, so that none can run longer or grow larger than a test allows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kelvarin::testing {

// A pipe whose closing releases at once every process waiting at it.
class Gate {
public:
    Gate();
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void Open();
    [[nodiscard]] int ReadEnd() const { return read_; }

private:
    int read_ = -1;
    int write_ = -1;
};

struct BackgroundOptions {
    std::string workingDirectory;  // empty: this process's
    std::vector<std::string> unsetEnvironment;
    std::string stderrFile;      // where the program's stderr goes; empty: /dev/null
    const Gate* gate = nullptr;  // the program starts once this gate opens
};

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const BackgroundOptions& options = {});
// Runs the function in a forked child; its result is the exit status.
pid_t StartFunction(const std::function<int()>& body);

struct Limits {
    std::chrono::milliseconds time{10000};
    long residentKiB = 512L * 1024;
};

struct Ending {
    int exitStatus = -1;  // -1: it died of a signal
    bool killed = false;  // it ran into a limit
    // A program's peak as sampled while it ran; a forked function's counts this process's image.
    long peakResidentKiB = 0;
};

// Waits for the child to end, killing it when it runs into a limit.
Ending WaitWatched(pid_t pid, const Limits& limits = {});

}  // namespace kelvarin::testing
