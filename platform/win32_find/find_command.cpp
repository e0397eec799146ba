#include "platform/win32_find/find_command.h"

#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <cstdio>
#include <sstream>

#include "core/app/command_line.h"
#include "core/discovery/find_lines.h"
#include "core/discovery/tv_search.h"
#include "core/link/tcp.h"
#include "platform/win32_find/description_fetcher_winhttp.h"
#include "platform/win32_find/window_loop.h"

namespace kelvarin::win32 {
namespace {

class Printer final : public discovery::SearchListener {
public:
    void TvFound(const discovery::FoundTv& tv) override {
        ++found_;
        std::fputs(discovery::FoundLine(tv).c_str(), stdout);
        // Flushed per TV, so that a reader at the other end of a pipe sees each line as it is
        // found.
        std::fflush(stdout);
    }
    void SearchEnded(const discovery::SearchSummary& summary) override {
        // Goes to stderr, which keeps redirected output down to the lines of found TVs.
        if (found_ == 0) std::fputs(discovery::NothingFoundText(summary).c_str(), stderr);
        ended_ = true;
    }
    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] int Found() const { return found_; }

private:
    int found_ = 0;
    bool ended_ = false;
};

// A program of the Windows subsystem has no console of its own: unless its output is redirected, it writes
// to the console of the program that started it, when there is one.
void ConnectOutput() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // CONOUT$ opens the attached console, so this has to follow AttachConsole.
    [[maybe_unused]] std::FILE* reopened = std::freopen("CONOUT$", "w", stdout);
    reopened = std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

// Matches a whole word in either case: "/find" counts, "/finder" does not.
bool IsFindRequest(const std::string& arguments) {
    std::istringstream words(ToUpperAscii(arguments));
    std::string word;
    while (words >> word) {
        if (word == "/FIND") return true;
    }
    return false;
}

int RunFindCommand(uint16_t controlPort) {
    ConnectOutput();
    if (tcp::Startup() != 0) {
        std::fputs("Kelvarin: the search for TVs failed: no Windows Sockets.\n", stderr);
        return 1;
    }
    int status = 1;
    {
        discovery::TvSearch* running = nullptr;
        WindowLoop loop({.timerFired =
                             [&running](TimerId /*id*/) {
                                 if (running != nullptr) running->TimerFired();
                             },
                         .socketReady =
                             [&running](tcp::SocketHandle socket) {
                                 if (running != nullptr) running->SocketReady(socket);
                             }});
        WinHttpDescriptionFetcher fetcher([&loop](std::function<void()> job) { loop.PostJob(std::move(job)); });
        Printer printer;
        discovery::SearchOptions options;
        options.controlPort = controlPort;
        discovery::TvSearch search(loop, fetcher, printer, options);
        running = &search;
        search.Start();
        // The search runs from the thread's messages, a window of no one's, until it has ended.
        MSG message{};
        while (!printer.Ended() && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        running = nullptr;
        status = printer.Found() > 0 ? 0 : 1;
    }
    tcp::Cleanup();
    return status;
}

}  // namespace kelvarin::win32
