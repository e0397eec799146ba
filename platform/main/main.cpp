// kelvarin: a command from the command line goes out through the console host, and a failure is shown
// in a box on a desktop, loading the Qt module only then; the tray and the settings window start the Qt
// host where a display answers; without one, the console host says that a desktop is needed.
#include <string>
#include <vector>

#include "platform/console/console_host.h"
#ifdef KELVARIN_WITH_QT
#include "core/app/command_line.h"
#include "platform/main/desktop_module.h"
#include "platform/main/display_probe.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef KELVARIN_WITH_QT
    const kelvarin::CommandLineRequest request = kelvarin::ParseCommandLine(kelvarin::JoinArguments(arguments));
    if (request.hasCommand && !request.tray) {
        const char* program = argv[0];
        return kelvarin::RunConsole(
            arguments, [program](const std::string& text, const std::string& title, kelvarin::BoxIcon icon) {
                return kelvarin::ShowBoxOnDesktop(program, text, title, icon);
            });
    }
    if (kelvarin::DisplayReachable()) return kelvarin::RunDesktopOrConsole(argc, argv);
#endif
    return kelvarin::RunConsole(arguments);
}
