// The program's modules (the desktop part, the finding of TVs), loaded only when they are needed.
#pragma once

namespace kelvarin {

// The module `file` from beside the program (the build folder, a portable copy), else from where the install
// rules put it; null when it is in neither place.
void* LoadProgramModule(const char* file);

}  // namespace kelvarin
