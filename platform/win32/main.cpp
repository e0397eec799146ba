// kelvarin.exe: the core on the Win32 API.
#include "platform/win32/process_info.h"
#include "platform/win32/win32_host.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    kelvarin::win32::Win32Host host(instance);
    kelvarin::App app(host, kelvarin::ParseCommandLine(kelvarin::win32::ArgumentsAfterProgramName(GetCommandLineA())));
    host.Attach(app);
    app.Start();
    host.Run();
    // Only a WM_QUIT from outside ends the loop; the program then unloads as its close button would.
    app.WindowClosed();
}
