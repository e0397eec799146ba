/*
 * Forks a program with its output streams on pipes, gathers both in one loop until they end or
 * time runs out, and then collects the exit status. After the fork the child rearranges its
 * descriptors and environment and becomes the program, while the parent feeds the input and then
 * alternates between poll and Drain. Reading both pipes together keeps a program that fills one of
 * them from stalling while the parent waits on the other.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace kelvarin::testing {
namespace {

// Appends what one read brings, at most 4096 bytes. End of file and a read error both clear open,
// and the caller then stops reading that stream.
void Drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        open = false;
        return;
    }
    into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
    int out[2];
    int err[2];
    int in[2] = {-1, -1};
    if (pipe(out) != 0 || pipe(err) != 0 || (options.input && pipe(in) != 0)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (options.input) {
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
        for (const std::string& name : options.unsetEnvironment) unsetenv(name.c_str());
        // Removal comes first, so a name in both lists ends up set.
        for (const auto& [name, value] : options.setEnvironment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's copies of the write ends must go, or the pipes would never report their end and
    // the loop below would run to the deadline.
    close(out[1]);
    close(err[1]);
    if (options.input) {
        close(in[0]);
        // A few lines at most: they fit in the pipe, so the write cannot wait for the child.
        const ssize_t written = write(in[1], options.input->data(), options.input->size());
        (void)written;
        close(in[1]);
    }
    ChildResult result;
    bool outOpen = true;
    bool errOpen = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    while (outOpen || errOpen) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // The 200 ms limit brings a silent child back to the deadline check below.
        if (poll(fds, 2, 200) > 0) {
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)) != 0) Drain(out[0], result.out, outOpen);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)) != 0) Drain(err[0], result.err, errOpen);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace kelvarin::testing
