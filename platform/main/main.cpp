// kelvarin: the Qt host on a desktop; without a display, or with one that does not answer, the console
// host (one "/CMD=" command, or the message that a desktop is needed).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/console_host.h"
#ifdef KELVARIN_WITH_QT
#include "platform/main/desktop_module.h"
#include "platform/main/display_probe.h"
#endif

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
#ifdef KELVARIN_WITH_QT
    if (display && kelvarin::DisplayReachable()) return kelvarin::RunDesktopOrConsole(argc, argv);
#else
    (void)display;  // built without a desktop host: the console serves every case
#endif
    return kelvarin::RunConsole(std::vector<std::string>(argv + 1, argv + argc));
}
