#include "tests/support/background_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kelvarin::testing {
namespace {

long ResidentKiBOf(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

Gate::Gate() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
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

void Gate::Pass() const {
    // Every copy of the write end must be gone for the read to see the end of the pipe.
    if (write_ >= 0) close(write_);
    char byte = 0;
    while (read(read_, &byte, 1) < 0 && errno == EINTR) {
    }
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
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
    for (const std::string& name : options.unsetEnvironment) unsetenv(name.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (options.gate != nullptr) options.gate->Pass();
    execv(program.c_str(), argv.data());
    _exit(127);
}

pid_t StartFunction(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

Ending WaitWatched(pid_t pid, const Limits& limits) {
    Ending ending;
    if (pid < 0) return ending;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return ending;
        const long resident = ResidentKiBOf(pid);
        ending.peakResidentKiB = std::max(ending.peakResidentKiB, resident);
        if (std::chrono::steady_clock::now() > deadline || resident > limits.residentKiB) {
            ending.killed = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ending.peakResidentKiB = std::max(ending.peakResidentKiB, static_cast<long>(usage.ru_maxrss));
    ending.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

}  // namespace kelvarin::testing
