// kelvarin: a command from the command line goes out through the console host, and a failure is shown
// in a box on a desktop, loading the Qt module only then; the tray, the settings window and the login
// dialog start the Qt host where a display answers; without one, the console host serves what it can.
// "/FOLLOWPC" runs its own module, display or not.
#include "core/app/command_line.h"
#include "platform/console/console_host.h"
#include "platform/posix/posix_process.h"
#ifdef KELVARIN_WITH_FIND
#include "platform/main/find_module.h"
#endif
#ifdef KELVARIN_WITH_FOLLOW
#include "platform/main/follow_module.h"
#endif
#ifdef KELVARIN_WITH_QT
#include "platform/main/desktop_module.h"
#endif

namespace {

// Finding the TV again after a failed connection: only then is the finding module loaded.
kelvarin::FindTv TvFinder() {
#ifdef KELVARIN_WITH_FIND
    return kelvarin::FindTvWithModule;
#else
    return {};
#endif
}

#ifdef KELVARIN_WITH_QT

// A command (turning the TV on among them), or the stored login removed, with no tray and no login dialog to
// follow: the run ends by itself and shows nothing unless something fails.
bool EndsWithoutShowing(const kelvarin::CommandLineRequest& request) {
    return (request.hasCommand || request.powerOn || request.forgetLogin) && !request.tray && !request.login;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef KELVARIN_WITH_FIND
    if (kelvarin::AsksToFind(kelvarin::posix::ProgramArguments(argc, argv))) return kelvarin::RunFind(argc, argv);
#endif
    // Read once here; the Qt module reads the same arguments through its own entry.
    const kelvarin::CommandLineRequest request =
        kelvarin::ParseCommandLine(kelvarin::posix::ProgramArguments(argc, argv));
#ifdef KELVARIN_WITH_FOLLOW
    if (request.followPc) return kelvarin::RunFollowPc(argc, argv);
#endif
#ifdef KELVARIN_WITH_QT
    if (EndsWithoutShowing(request)) {
        const char* program = argv[0];
        return kelvarin::RunConsole(
            request,
            [program](const std::string& text, const std::string& title, kelvarin::BoxIcon icon) {
                return kelvarin::ShowBoxOnDesktop(program, text, title, icon);
            },
            TvFinder());
    }
    if (kelvarin::DesktopReachable()) return kelvarin::RunDesktopOrConsole(argc, argv, request);
#endif
    return kelvarin::RunConsole(request, {}, TvFinder());
}
