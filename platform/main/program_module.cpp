#include "platform/main/program_module.h"

#include <dlfcn.h>

#include <string>

#include "platform/posix/settings_folder.h"

namespace kelvarin {

void* LoadProgramModule(const char* file) {
    const std::string folder = posix::ExecutableFolder();
    for (const std::string& place : {folder + "/" + file, folder + "/" KELVARIN_MODULE_DIR_FROM_BIN "/" + file}) {
        // Its functions bound when first called, as a program's own are: the desktop module imports some 900
        // (Qt's, the C++ library's), and binding them all at the load cost every start on a desktop about 1 ms
        // of CPU, for the few that a start calls.
        if (void* module = dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

}  // namespace kelvarin
