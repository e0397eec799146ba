// kelvarin.exe: the core on the Win32 API.
#include <optional>

#include "core/app/tv_finding.h"
#include "core/settings/settings_file.h"
#include "platform/win32/close_request.h"
#include "platform/win32/process_info.h"
#include "platform/win32/win32_host.h"
#include "platform/win32_find/find_command.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    const std::string arguments = kelvarin::win32::ArgumentsAfterProgramName(GetCommandLineA());
    // The installer's request: nothing of this copy starts, no window, no settings read.
    if (kelvarin::win32::IsExitRequest(arguments)) return kelvarin::win32::RequestExitOfRunningCopies();
    if (kelvarin::win32::IsFindRequest(arguments)) {
        // The port Kelvarin.ini beside the program names; the TVs' usual one without it.
        const std::optional<kelvarin::SettingsFields> settings =
            kelvarin::ReadSettingsFields(kelvarin::win32::ProgramFolder());
        return kelvarin::win32::RunFindCommand(kelvarin::SearchRequest(settings ? settings->port : "").controlPort);
    }
    kelvarin::win32::Win32Host host(instance);
    kelvarin::App app(host.Parts(), kelvarin::ParseCommandLine(arguments));
    host.Attach(app);
    app.Start();
    host.Run();
    // Only a WM_QUIT from outside ends the loop; the program then unloads as its close button would.
    app.WindowClosed();
}
