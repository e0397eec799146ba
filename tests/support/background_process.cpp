#include "tests/support/background_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kelvarin::testing {
namespace {

// One line of /proc/<pid>/status, in KiB; 0 when the process is gone.
long StatusKiB(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return 0;
}

// Until a forked child runs a program of its own, it holds a copy of this process, which tells
// nothing of the program.
bool RunsAnotherProgram(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) !=
           std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace

Gate::Gate() {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) == 0) {
        read_ = fds[0];
        write_ = fds[1];
    }
}

Gate::~Gate() {
    Open();
    if (read_ >= 0) close(read_);
}

void Gate::Open() {
    if (write_ >= 0) close(write_);
    write_ = -1;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const BackgroundOptions& options) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const std::string err = options.stderrFile.empty() ? "/dev/null" : options.stderrFile;
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nullFd = open("/dev/null", O_RDWR);
    if (errFd < 0 || nullFd < 0) _exit(127);
    dup2(nullFd, 0);
    dup2(nullFd, 1);
    dup2(errFd, 2);
    // Only the gate's read end stays: a copy of any gate's write end held here would keep that gate
    // shut for everyone waiting at it.
    constexpr int kGateFd = 3;
    if (options.gate != nullptr && dup2(options.gate->ReadEnd(), kGateFd) != kGateFd) _exit(127);
    close_range(options.gate != nullptr ? kGateFd + 1 : kGateFd, ~0U, 0);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
    for (const std::string& name : options.unsetEnvironment) unsetenv(name.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char byte = 0;
    while (options.gate != nullptr && read(kGateFd, &byte, 1) < 0 && errno == EINTR) {
    }
    if (options.gate != nullptr) close(kGateFd);
    execv(program.c_str(), argv.data());
    _exit(127);
}

pid_t StartFunction(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

Ending WaitWatched(pid_t pid, const Limits& limits) {
    // True until the child is seen running a program of its own.
    bool forkedOnly = true;
    Ending ending;
    if (pid < 0) return ending;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return ending;
        const long resident = StatusKiB(pid, "VmRSS");
        if (forkedOnly && RunsAnotherProgram(pid)) forkedOnly = false;
        if (!forkedOnly) {
            ending.peakResidentKiB = std::max(ending.peakResidentKiB, StatusKiB(pid, "VmHWM"));
        }
        if (std::chrono::steady_clock::now() > deadline || resident > limits.residentKiB) {
            ending.killed = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The kernel's own peak counts the image of this process that the child started with.
    if (forkedOnly) ending.peakResidentKiB = std::max(ending.peakResidentKiB, static_cast<long>(usage.ru_maxrss));
    ending.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

}  // namespace kelvarin::testing
