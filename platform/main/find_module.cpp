#include "platform/main/find_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "core/app/command_line.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt_find/find_entry.h"

namespace kelvarin {

bool AsksToFind(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (ToUpperAscii(argument) == "/FIND") return true;
    }
    return false;
}

int RunFind(int argc, char** argv) {
    // Beside the program (the build folder, a portable copy), else where the install rules put it.
    const std::string folder = posix::ExecutableFolder();
    for (const std::string& place :
         {folder + "/" + kFindModuleFile, folder + "/" KELVARIN_FIND_MODULE_DIR_FROM_BIN "/" + kFindModuleFile}) {
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        if (auto entry = reinterpret_cast<FindEntry>(dlsym(module, kFindEntryName))) return entry(argc, argv);
    }
    std::fprintf(stderr, "Kelvarin: %s, the part of the program that finds TVs, was not found beside it.\n",
                 kFindModuleFile);
    return 1;
}

}  // namespace kelvarin
