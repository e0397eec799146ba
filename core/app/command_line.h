#pragma once

#include <string>

namespace kelvarin {

struct CommandLineRequest {
    bool hasCommand = false;
    std::string command;  // everything behind the first "/CMD=", upper case
    bool tray = false;    // "/TRAY" anywhere: keep running after the command
    // Before any "/CMD=", as words of their own: store the TV's login (asked for, never taken from
    // the line) or remove it.
    bool login = false;        // "/LOGIN"
    bool forgetLogin = false;  // "/FORGETLOGIN"
};

// The switches are found in the upper-cased text, so they may be typed in any case.
CommandLineRequest ParseCommandLine(const std::string& arguments);

std::string ToUpperAscii(std::string text);

}  // namespace kelvarin
