// What the process knows about itself: its folder, its arguments, its screen scale.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin::win32 {

// The command line without the program's name: a quoted name ends at its closing quote, an
// unquoted one at the first blank; the blanks after it are dropped too.
std::string ArgumentsAfterProgramName(const std::string& commandLine);

// The folder of a full module path, without its last backslash except for a drive's root ("C:\").
std::string FolderOfModulePath(const std::string& modulePath);

// The folder of this program's executable.
std::string ProgramFolder();

// Screen pixels per pixel of a layout drawn for 96 dots per inch: 1.5 at 144.
double LayoutScale(uint32_t dpi);

// A length in pixels at 96 dots per inch, scaled to the given dots per inch.
int ScaleToDpi(int pixelsAt96, uint32_t dpi);

}  // namespace kelvarin::win32
