// The command line's parser on any text: the switches are found whatever their case, the command is
// upper case and one line, and its frame is always nine bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/command_line.h"
#include "core/link/frame.h"
#include "fuzz/check.h"

using kelvarin::fuzz::Check;

// Parses the input as given and again upper-cased, so the second parse serves as the measure for
// the first; the frame is looked at only when a command was found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string arguments(reinterpret_cast<const char*>(data), size);
    const kelvarin::CommandLineRequest request = kelvarin::ParseCommandLine(arguments);
    const std::string upper = kelvarin::ToUpperAscii(arguments);
    Check(upper.size() == arguments.size(), "upper-casing keeps the length");
    Check(request.tray == (upper.find("/TRAY") != std::string::npos), "/TRAY found in any case");
    Check(request.hasCommand == (upper.find("/CMD=") != std::string::npos), "/CMD= found in any case");
    const kelvarin::CommandLineRequest again = kelvarin::ParseCommandLine(upper);
    Check(again.hasCommand == request.hasCommand && again.tray == request.tray && again.command == request.command,
          "the parse of the upper-cased line is the same");
    if (!request.hasCommand) {
        Check(request.command.empty(), "no command without /CMD=");
        return 0;
    }
    // The 5 is the length of "/CMD=". Adding it on the left avoids size - 5, which would wrap
    // round for an unsigned size below 5.
    Check(request.command.size() + 5 <= size, "the command is bounded by the line");
    Check(request.command.find_first_of("\r\n") == std::string::npos, "the command is one line");
    // Only a to z are refused; digits, signs and bytes outside ASCII may stand in a command.
    for (const char c : request.command) Check(c < 'a' || c > 'z', "the command is upper case");
    // Searched in the upper-cased line, since the command is upper case whatever the input was.
    // The command may be just the beginning of what follows the switch.
    Check(upper.find("/CMD=" + request.command) != std::string::npos, "the command stands behind /CMD=");
    const std::string frame = kelvarin::BuildFrame(request.command);
    Check(frame.size() == 9 && frame.back() == '\r', "a frame is eight characters and CR");
    // Eight blanks are added before the cut, so a short command is padded and a long one loses its
    // end: "POWR0" gives "POWR0" and three blanks, an empty command eight blanks.
    Check(frame.compare(0, 8, (request.command + "        ").substr(0, 8)) == 0, "the frame holds the command");
    return 0;
}
