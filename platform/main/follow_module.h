#pragma once

namespace kelvarin {

// Loads kelvarin-follow.so (QtDBus, no display) and follows the PC with it until the program is ended; says
// so and gives 1 when the module is missing.
int RunFollowPc(int argc, char** argv);

}  // namespace kelvarin
