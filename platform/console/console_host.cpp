#include "platform/console/console_host.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/app/app.h"
#include "platform/console/terminal_login.h"
#include "platform/secret_service/linux_login_store.h"

namespace kelvarin {

ConsoleHost::ConsoleHost(posix::PosixProcess process, ShowBox showBox, FindTv findTv)
    : process_(std::move(process)), showBox_(std::move(showBox)), findTv_(std::move(findTv)) {}

void ConsoleHost::RunEvents(App& app) {
    for (;;) {
        if (search_) {
            const TvSearchRequest request = *search_;
            search_.reset();
            // The one command waits for this search: nothing else is there to run meanwhile.
            const std::vector<TvListing> found =
                request.udn.empty() || !findTv_ ? std::vector<TvListing>{} : findTv_(request);
            app.TvSearchEnded(found);
            continue;
        }
        if (!loop_.RunOnce(app)) return;
    }
}

std::string ConsoleReportLine(const std::string& text, const std::string& title) {
    std::string line = title + ": ";
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (line.back() != ' ') line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void ReportOnStderr(const std::string& text, const std::string& title) {
    std::fprintf(stderr, "%s\n", ConsoleReportLine(text, title).c_str());
    std::fflush(stderr);
}

void ConsoleHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    if (showBox_ && showBox_(text, title, icon)) return;
    ReportOnStderr(text, title);
}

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

bool ConsoleHost::AddTrayIcon(const std::string& /*tooltip*/, const std::vector<MenuLine>& /*menu*/) {
    // As at the end of the start without a tray, before the core tells of a window that does not exist here.
    std::fprintf(stderr, "%s\n", kNoDesktopMessage);
    EndProgram(kExitNoDesktop);
}

int RunConsole(const CommandLineRequest& request, ShowBox showBox, FindTv findTv) {
    // No display: a keyring that cannot store without an unlock prompt gives way to the file.
    ConsoleHost host(posix::PosixProcess(secret_service::MakeLinuxLoginStore(false)), std::move(showBox),
                     std::move(findTv));
    if (!request.hasCommand && !request.powerOn && request.autostart == AutostartSwitch::None && !request.login &&
        !request.forgetLogin) {
        std::fprintf(stderr, "%s\n", kNoDesktopMessage);
        return kExitNoDesktop;
    }
    App app(host.Parts(), request);
    app.Start();
    host.RunEvents(app);
    // "/TRAY" kept the program running, but without a desktop there is no tray to stay in.
    std::fprintf(stderr, "%s\n", kNoDesktopMessage);
    return kExitNoDesktop;
}

}  // namespace kelvarin
