/*
 * Drives the App by putting events into the scripted host and turning its loop until idle, so that
 * Start, Run and Pick can return the exit status, or -1 while the program still runs.
 */
#include "tests/support/session.h"

namespace kelvarin::testing {

std::string SettingsText(const std::string& address, const std::string& port, const std::string& mode) {
    return "[General]\r\nTVAddress=" + address + "\r\nTVPort=" + port + "\r\n\r\n[State]\r\nChannelMode=" + mode +
           "\r\n";
}

int Session::Start(const std::string& commandLine) {
    app = std::make_unique<App>(host.Parts(), ParseCommandLine(commandLine));
    host.Attach(*app);
    // Run through Deliver so that a program ending during its start sets exitStatus. The host must
    // be attached first, since Deliver does nothing without an app.
    host.Deliver([](App& started) { started.Start(); });
    host.RunUntilIdle();
    return ExitStatus();
}

int Session::StartInTray(const std::string& address, int port, const std::string& mode) {
    WriteSettings(SettingsText(address, std::to_string(port), mode));
    return Start();
}

int Session::Run(const TrayEvent& event) {
    host.Post(event);
    host.RunUntilIdle();
    return ExitStatus();
}

int Session::Pick(MenuEntryId id) {
    host.menuChoices.push_back(id);
    return Run(MenuRequested{MouseButton::Right, {700, 1060}});
}

int Session::Run(std::function<void(App&)> event) {
    host.Post(std::move(event));
    host.RunUntilIdle();
    return ExitStatus();
}

}  // namespace kelvarin::testing
