#pragma once

#include <cstdint>
#include <string>

namespace kelvarin::win32 {

// "/FIND" as one word of the arguments, in any case: the run looks for TVs and does nothing else.
bool IsFindRequest(const std::string& arguments);

// kelvarin.exe /FIND: one line per TV found on stdout (core/discovery/find_lines.h), checking
// `controlPort`, what to check on stderr when none was; 0 when one or more were found, 1 when none. Starts
// and ends Winsock itself. Its output goes where the program's is redirected to, else to the console it was
// started from.
int RunFindCommand(uint16_t controlPort);

}  // namespace kelvarin::win32
