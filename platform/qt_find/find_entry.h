// The finding module's entry for `kelvarin /FIND`, run by the kelvarin program without loading the desktop
// host. Only plain C values cross it: the program and the module may each carry their own C++ library. Shared
// by the module and the program. (Its entry for the desktop host is in platform/qt/tv_search_module.h.)
#pragma once

inline constexpr const char* kFindModuleFile = "kelvarin-find.so";
inline constexpr const char* kFindEntryName = "kelvarin_find_tvs";
// Prints one line per TV found on stdout; 0 when one or more were found, 1 when none.
using FindEntry = int (*)(int argc, char** argv);

extern "C" int kelvarin_find_tvs(int argc, char** argv) noexcept;
