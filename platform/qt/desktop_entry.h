#pragma once

// The module's file name and its one exported function, shared by the module and the program.
inline constexpr const char* kDesktopModuleFile = "kelvarin-qt.so";
inline constexpr const char* kDesktopEntryName = "kelvarin_run_desktop";
using DesktopEntry = int (*)(int argc, char** argv);

extern "C" int kelvarin_run_desktop(int argc, char** argv);
