#pragma once

#include <string>

namespace kelvarin {

struct CommandLineRequest {
    bool hasCommand = false;
    std::string command;  // everything behind the first "/CMD=", upper case
    bool tray = false;  // "/TRAY" anywhere: keep running after the command
};

// The switches are found in the upper-cased text, so they may be typed in any case.
CommandLineRequest ParseCommandLine(const std::string& arguments);

std::string ToUpperAscii(std::string text);

}  // namespace kelvarin
