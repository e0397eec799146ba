// The program without a display: one command from the command line, reports on stderr.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/no_desktop_platform.h"
#include "platform/secret_service/linux_login_store.h"

namespace kelvarin {

// Shows a message as a box where a desktop is there to show it; false when it cannot, and the message goes
// to stderr instead.
using ShowBox = std::function<bool(const std::string& text, const std::string& title, BoxIcon icon)>;

class ConsoleHost final : public NoDesktopPlatform {
public:
    ConsoleHost(std::vector<std::string> arguments, std::string programFolder, ShowBox showBox = {});

    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    void WaitForEvents(double seconds) override;
    double Clock() override;
    void Sleep(uint32_t ms) override;
    bool AutostartEnabled() override;
    bool SetAutostart(bool on) override;
    std::string ProgramFolder() override { return programFolder_; }
    bool SetWorkingDirectory(const std::string& folder) override;
    std::string CommandLine() override;
    [[noreturn]] void EndProgram(int exitStatus) override;
    // The tray asked for ("/TRAY" behind a command) cannot be had without a desktop: the program ends there.
    bool ShellNotifyIcon(uint32_t message, const NotifyIconData& record) override;
    LoginStore& TvLoginStore() override { return *loginStore_; }
    // The login comes from stdin: see terminal_login.h.
    LoginAnswer LoginDialog(TvLogin& login) override;

private:
    std::vector<std::string> arguments_;
    std::string programFolder_;
    ShowBox showBox_;
    // No display: a keyring that cannot store without an unlock prompt gives way to the file.
    std::unique_ptr<LoginStore> loginStore_ = secret_service::MakeLinuxLoginStore(false);
};

// The arguments as one text, the way the core reads the command line.
std::string JoinArguments(const std::vector<std::string>& arguments);

// One line for stderr: "title: text", line breaks folded into spaces.
std::string ConsoleReportLine(const std::string& text, const std::string& title);

// Exit status when the tray was asked for but there is no desktop to show it on.
inline constexpr int kExitNoDesktop = 2;
inline constexpr const char* kNoDesktopMessage =
    "Kelvarin: the tray icon needs a desktop, and no display was found. To send one command to the TV, run: "
    "kelvarin /CMD=POWR0";

// Runs the program without the desktop host and returns its exit status; its messages go to `showBox`
// first, when given.
int RunConsole(const std::vector<std::string>& arguments, ShowBox showBox = {});

}  // namespace kelvarin
