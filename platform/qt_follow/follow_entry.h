// The module that follows the PC without a desktop (`kelvarin /FOLLOWPC`): Qt's core and D-Bus libraries, no
// display. Only plain C values cross its entry: the program and the module may each carry their own C++
// library. Shared by the module and the program.
#pragma once

inline constexpr const char* kFollowModuleFile = "kelvarin-follow.so";
inline constexpr const char* kFollowEntryName = "kelvarin_follow_pc";
// Reads the command line itself and follows the PC until SIGTERM or SIGINT; the program's exit status.
using FollowEntry = int (*)(int argc, char** argv);

extern "C" int kelvarin_follow_pc(int argc, char** argv) noexcept;
