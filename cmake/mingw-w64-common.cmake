# Shared part of the mingw-w64 toolchain files; KELVARIN_MINGW_TRIPLE names the target.
# The posix thread model gives std::mutex, which GoogleTest needs; linked statically, its
# libwinpthread adds no DLL to ship.
find_program(CMAKE_C_COMPILER NAMES ${KELVARIN_MINGW_TRIPLE}-gcc-posix ${KELVARIN_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KELVARIN_MINGW_TRIPLE}-g++-posix ${KELVARIN_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KELVARIN_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${KELVARIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine when CMake or CTest has to start one.
find_program(KELVARIN_WINE NAMES wine wine64)
if(KELVARIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVARIN_WINE})
endif()
