#pragma once

namespace kelvarin::win32 {

// kelvarin.exe /FIND: one line per TV found on stdout (core/discovery/find_lines.h), what to check on
// stderr when none was; 0 when one or more were found, 1 when none. Starts and ends Winsock itself.
int RunFindCommand();

}  // namespace kelvarin::win32
