// What the tray benchmarks know of a program they run: how it is started and what was measured of it, what
// the simulated TV heard and when, and the process's figures read from /proc.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/spawn.h"
#include "bench/x_desktop.h"

namespace kelvarin::bench {

// What the TV heard, and when: its thread records, the benchmark waits.
class Heard {
public:
    void Record(const std::string& command) {
        const std::lock_guard<std::mutex> lock(mutex_);
        heard_.emplace_back(command, Now());
    }
    [[nodiscard]] std::size_t Count() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return heard_.size();
    }
    // The commands from the `from`-th on, once there are `count` of them.
    std::optional<std::vector<std::pair<std::string, double>>> WaitFor(std::size_t from, std::size_t count,
                                                                       double timeout) const {
        const double deadline = Now() + timeout;
        while (Now() < deadline) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (heard_.size() >= from + count) {
                    return std::vector<std::pair<std::string, double>>(heard_.begin() + static_cast<long>(from),
                                                                       heard_.end());
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, double>> heard_;
};

// /proc/PID/status's "Name:   value kB" line, in KiB; a sum over the tasks for the context switches.
inline long StatusValue(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    }
    return 0;
}

inline long Wakeups(pid_t pid) {
    long sum = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        const std::string status = task.path().string() + "/status";
        sum += StatusValue(status, "voluntary_ctxt_switches") + StatusValue(status, "nonvoluntary_ctxt_switches");
    }
    return sum;
}

// User and system time of the whole process, in clock ticks.
inline long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::atol(field.c_str());
    }
    return ticks;
}

// One of the two programs: how it is started, and what was measured of it.
struct Contender {
    Contender(std::string name_, std::vector<std::string> command_, std::vector<std::string> environment_)
        : name(std::move(name_)), command(std::move(command_)), environment(std::move(environment_)) {}

    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    pid_t pid = 0;
    std::map<std::string, std::vector<double>> runs;  // milliseconds or MiB, one a round
    std::map<std::string, double> once;

    bool Start() {
        std::vector<std::string> argv = command;
        const std::vector<char*> args = Pointers(argv);
        const std::vector<char*> envp = Pointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    [[nodiscard]] double ResidentMiB() const {
        return static_cast<double>(StatusValue("/proc/" + std::to_string(pid) + "/status", "VmRSS")) / 1024;
    }
};

}  // namespace kelvarin::bench
