/*
 * Loads a module by a path containing a slash, so the library search path plays no part; a copy
 * that fails to load is passed over.
 */
#include "platform/main/program_module.h"

#include <dlfcn.h>

#include <string>

#include "platform/posix/settings_folder.h"

namespace kelvarin {

void* LoadProgramModule(const char* file) {
    const std::string folder = posix::ExecutableFolder();
    for (const std::string& place : {folder + "/" + file, folder + "/" KELVARIN_MODULE_DIR_FROM_BIN "/" + file}) {
        if (void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

}  // namespace kelvarin
