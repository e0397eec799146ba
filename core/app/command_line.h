#pragma once

#include <string>
#include <vector>

namespace kelvarin {

// "/AUTOSTART=ON" or "/AUTOSTART=OFF": the sign-in entry, for set-ups without a window.
enum class AutostartSwitch { None, On, Off, Invalid };

struct CommandLineRequest {
    bool hasCommand = false;
    std::string command;  // everything behind the first "/CMD=", upper case
    bool tray = false;    // "/TRAY" anywhere: keep running after the command
    // "/AUTOSTART=ON" or "=OFF", found anywhere, like "/TRAY"
    AutostartSwitch autostart = AutostartSwitch::None;
    // Before any "/CMD=", as words of their own: store the TV's login (asked for, never taken from
    // the line) or remove it.
    bool login = false;        // "/LOGIN"
    bool forgetLogin = false;  // "/FORGETLOGIN"
    // "/POWERON", before any "/CMD=" as a word of its own: turn the TV on (waking it over the network where
    // it does not answer), before the command when there is one.
    bool powerOn = false;
    // "/FOLLOWPC", before any "/CMD=" as a word of its own: no tray and no window; the TV follows the PC with the
    // saved options until the program is ended.
    bool followPc = false;
};

// The switches are found in the upper-cased text, so they may be typed in any case.
CommandLineRequest ParseCommandLine(const std::string& arguments);
// The arguments as one text, as Windows hands a program its command line.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

std::string JoinArguments(const std::vector<std::string>& arguments);
std::string ToUpperAscii(std::string text);

}  // namespace kelvarin
