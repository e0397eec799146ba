#include "platform/console/console_host.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/app/command_line.h"
#include "core/app/frmMain.h"
#include "platform/console/terminal_login.h"
#include "platform/posix/autostart_entry.h"
#include "platform/posix/settings_folder.h"

namespace kelvarin {

ConsoleHost::ConsoleHost(std::vector<std::string> arguments, std::string programFolder, ShowBox showBox)
    : arguments_(std::move(arguments)), programFolder_(std::move(programFolder)), showBox_(std::move(showBox)) {}

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += argument;
    }
    return line;
}

std::string ConsoleReportLine(const std::string& text, const std::string& title) {
    std::string line = title + ": ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (line.back() != ' ') line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void ConsoleHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    if (showBox_ && showBox_(text, title, icon)) return;
    std::fprintf(stderr, "%s\n", ConsoleReportLine(text, title).c_str());
    std::fflush(stderr);
}

void ConsoleHost::WaitForEvents(double seconds) {
    // No window events exist here; the wait is plain sleeping, not spinning.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double ConsoleHost::Clock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ConsoleHost::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool ConsoleHost::AutostartEnabled() { return posix::AutostartEnabled(); }

bool ConsoleHost::SetAutostart(bool on) { return posix::SetAutostart(on); }

bool ConsoleHost::SetWorkingDirectory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

std::string ConsoleHost::CommandLine() { return JoinArguments(arguments_); }

LoginAnswer ConsoleHost::LoginDialog(TvLogin& login) {
    const StdinLogin read = ReadLoginFromStdin(login);
    // Said here, where the reason is known; the core would only know that nothing was entered.
    if (!read.problem.empty()) {
        MessageBox(read.problem, "Kelvarin Error", BoxIcon::Warning);
        EndProgram(1);
    }
    return read.answer;
}

void ConsoleHost::EndProgram(int exitStatus) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(exitStatus);
}

bool ConsoleHost::ShellNotifyIcon(uint32_t message, const NotifyIconData& /*record*/) {
    if (message != NIM_ADD) return false;
    // As at the end of the start without a tray, before the core tells of a window that does not exist here.
    std::fprintf(stderr, "%s\n", kNoDesktopMessage);
    EndProgram(kExitNoDesktop);
}

int RunConsole(const std::vector<std::string>& arguments, ShowBox showBox) {
    ConsoleHost host(arguments, posix::SettingsFolder(), std::move(showBox));
    const CommandLineRequest request = ParseCommandLine(host.CommandLine());
    if (!request.hasCommand && request.autostart == AutostartSwitch::None && !request.login && !request.forgetLogin) {
        std::fprintf(stderr, "%s\n", kNoDesktopMessage);
        return kExitNoDesktop;
    }
    frmMain form(host);
    form.Form_Load();
    // "/TRAY" kept the program running, but without a desktop there is no tray to stay in.
    std::fprintf(stderr, "%s\n", kNoDesktopMessage);
    return kExitNoDesktop;
}

}  // namespace kelvarin
