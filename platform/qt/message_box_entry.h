// The module's second entry: one message box on the desktop, for a program that runs without the desktop
// host (a command from the command line) and has a failure to show. Shared by the module and the program.
// Only plain C values cross it: the program and the module may each carry their own C++ library.
#pragma once

inline constexpr const char* kMessageBoxEntryName = "kelvarin_show_message_box";
// `program` names the application (argv[0]); `warning` is 1 for the warning icon, 0 for information.
// Returns once the box is closed: 0, or 1 when no box could be shown.
using MessageBoxEntry = int (*)(const char* program, const char* text, const char* title, int warning);

extern "C" int kelvarin_show_message_box(const char* program, const char* text, const char* title,
                                         int warning) noexcept;
