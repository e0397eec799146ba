/*
 * Spawns a program with a pipe on its standard output and hands that output out line by line.
 * ReadLine keeps what it has read past a newline in output_ for the next call, and both it and
 * WaitForExit start a fresh deadline of patience_ on each call. A WaitForExit that collects the
 * child sets pid_ to -1, which tells the destructor that there is nothing left to kill.
 */
#include "tests/support/line_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

extern char** environ;

namespace kelvarin::testing {

using std::chrono::milliseconds;

LineProgram::LineProgram(const std::string& program, std::vector<std::string> arguments, milliseconds patience)
    : patience_(patience) {
    std::array<int, 2> out{};
    if (pipe(out.data()) != 0) throw std::runtime_error("pipe");
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // argv borrows the strings' own buffers, so arguments must stay unchanged from here until the
    // spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reads would never see the end of the output after the
    // child exits.
    close(out[1]);
    out_ = out[0];
    if (rc != 0) {
        // The destructor does not run for a constructor that throws, so the read end is closed
        // here.
        close(out_);
        throw std::runtime_error("posix_spawn");
    }
}

LineProgram::~LineProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(out_);
}

std::string LineProgram::ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        // Buffered text is searched first: if one read brought "a\nb\n", the second call returns
        // "b" without touching the pipe.
        const std::size_t newline = output_.find('\n');
        if (newline != std::string::npos) {
            std::string line = output_.substr(0, newline);
            output_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
        std::array<char, 512> buffer{};
        const ssize_t got = read(out_, buffer.data(), buffer.size());
        if (got <= 0) return {};
        output_.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

int LineProgram::WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        poll(nullptr, 0, 10);
    }
    return -1;
}

void LineProgram::Signal(int signal) { kill(pid_, signal); }

}  // namespace kelvarin::testing
