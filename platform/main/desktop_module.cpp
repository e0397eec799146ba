#include "platform/main/desktop_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/console/console_host.h"
#include "platform/main/display_probe.h"
#include "platform/main/program_module.h"
#include "platform/qt/desktop_entry.h"
#include "platform/qt/message_box_entry.h"

namespace kelvarin {
namespace {

// Loaded on the first call; null when it is not there.
void* DesktopModule() {
    static void* const module = LoadProgramModule(kDesktopModuleFile);
    return module;
}

// The module's entry `name`; null (and said so once) when the module is not there.
void* DesktopEntryPoint(const char* name) {
    if (void* module = DesktopModule()) return dlsym(module, name);
    static bool said = false;
    if (!said) {
        std::fprintf(stderr, "Kelvarin: %s, the desktop part of the program, was not found beside it.\n",
                     kDesktopModuleFile);
        said = true;
    }
    return nullptr;
}

}  // namespace

bool DesktopReachable() {
    DesktopModule();
    static const bool reachable = DisplayReachable();
    return reachable;
}

int RunDesktopOrConsole(int argc, char** argv, const CommandLineRequest& request) {
    if (auto entry = reinterpret_cast<DesktopEntry>(DesktopEntryPoint(kDesktopEntryName))) return entry(argc, argv);
    return RunConsole(request);
}

bool ShowBoxOnDesktop(const char* program, const std::string& text, const std::string& title, BoxIcon icon) {
    // Asked only once a box is due: a command that goes out never waits for the display.
    if (!DesktopReachable()) return false;
    auto entry = reinterpret_cast<MessageBoxEntry>(DesktopEntryPoint(kMessageBoxEntryName));
    return entry != nullptr && entry(program, text.c_str(), title.c_str(), icon == BoxIcon::Warning ? 1 : 0) == 0;
}

}  // namespace kelvarin
