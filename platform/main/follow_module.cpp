/*
 * Passes the arguments to the follow module's entry and returns its status.
 */
#include "platform/main/follow_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/main/program_module.h"
#include "platform/qt_follow/follow_entry.h"

namespace kelvarin {

int RunFollowPc(int argc, char** argv) {
    void* module = LoadProgramModule(kFollowModuleFile);
    // A null handle is kept from dlsym, which with glibc would search the libraries already loaded
    // instead.
    if (auto entry = reinterpret_cast<FollowEntry>(module != nullptr ? dlsym(module, kFollowEntryName) : nullptr))
        return entry(argc, argv);
    std::fprintf(stderr, "Kelvarin: %s, the part of the program that follows the PC, was not found beside it.\n",
                 kFollowModuleFile);
    return 1;
}

}  // namespace kelvarin
