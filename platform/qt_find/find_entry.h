// The finding module's entries for the kelvarin program, run without loading the desktop host: `kelvarin /FIND`,
// and the search for the one TV after a command's failed connection. Only plain C values cross them: the
// program and the module may each carry their own C++ library. Shared by the module and the program. (Its
// entry for the desktop host is in platform/qt/tv_search_module.h.)
#pragma once

inline constexpr const char* kFindModuleFile = "kelvarin-find.so";
inline constexpr const char* kFindEntryName = "kelvarin_find_tvs";
// Prints one line per TV found on stdout, checking `controlPort`; 0 when one or more were found, 1 when none.
using FindEntry = int (*)(int argc, char** argv, unsigned controlPort);

extern "C" int kelvarin_find_tvs(int argc, char** argv, unsigned controlPort) noexcept;

inline constexpr const char* kFindOneEntryName = "kelvarin_find_tv";
// Looks for the TV whose UDN is `udn`, for at most `limitMs`, checking `controlPort`: its address (dotted,
// NUL-terminated) into `address`; 0 when it was found, 1 when not.
using FindOneEntry = int (*)(const char* udn, unsigned controlPort, unsigned limitMs, char* address,
                             unsigned long size);

extern "C" int kelvarin_find_tv(const char* udn, unsigned controlPort, unsigned limitMs, char* address,
                                unsigned long size) noexcept;
