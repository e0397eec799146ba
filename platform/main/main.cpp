// kelvarin: the Qt host on a desktop; without a display, the console host (one "/CMD=" command, or the
// message that a desktop is needed).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/console_host.h"
#ifdef KELVARIN_WITH_QT
#include "platform/qt/run_qt.h"
#endif

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KELVARIN_WITH_QT
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return kelvarin::qt::RunQt(argc, argv);
#endif
    return kelvarin::RunConsole(std::vector<std::string>(argv + 1, argv + argc));
}
