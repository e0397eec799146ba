#include "platform/main/desktop_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/console_host.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt/desktop_entry.h"

namespace kelvarin {

int RunDesktopOrConsole(int argc, char** argv) {
    // Beside the program (the build folder, a portable copy), else where the install rules put it.
    const std::string folder = posix::ExecutableFolder();
    const std::vector<std::string> places = {folder + "/" + kDesktopModuleFile,
                                             folder + "/" KELVARIN_MODULE_DIR_FROM_BIN "/" + kDesktopModuleFile};
    for (const std::string& place : places) {
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        if (auto entry = reinterpret_cast<DesktopEntry>(dlsym(module, kDesktopEntryName))) return entry(argc, argv);
    }
    std::fprintf(stderr, "Kelvarin: %s, the desktop part of the program, was not found beside it.\n",
                 kDesktopModuleFile);
    return RunConsole(std::vector<std::string>(argv + 1, argv + argc));
}

}  // namespace kelvarin
