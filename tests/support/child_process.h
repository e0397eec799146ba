// Runs a program as its own process and collects what it printed and how it ended.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvarin::testing {

struct ChildResult {
    int exitStatus = -1;  // -1: killed by a signal or not started
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string workingDirectory;                                     // empty: this process's
    std::vector<std::string> unsetEnvironment;                        // names removed from the child's environment
    std::vector<std::pair<std::string, std::string>> setEnvironment;  // names and values given to it
    int timeoutSeconds = 60;                                          // the child is killed after this long
    std::optional<std::string> input;  // the child's stdin, then its end; none: this process's stdin
};

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

}  // namespace kelvarin::testing
