// A program started for a test with its stdout on a pipe, read a line at a time with a deadline; killed when
// the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelvarin::testing {

class LineProgram {
public:
    // Its stderr goes to /dev/null: complaints about bad arguments are expected, and the test's output stays
    // readable. Throws std::runtime_error when it cannot be started.
    LineProgram(const std::string& program, std::vector<std::string> arguments,
                std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    ~LineProgram();
    LineProgram(const LineProgram&) = delete;
    LineProgram& operator=(const LineProgram&) = delete;

    // The next line of its output without the newline; empty when none came in time.
    std::string ReadLine();
    // The exit status, or -1 when it did not end normally in time.
    int WaitForExit();
    void Signal(int signal);

private:
    std::chrono::milliseconds patience_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace kelvarin::testing
