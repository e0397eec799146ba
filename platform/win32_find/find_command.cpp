#include "platform/win32_find/find_command.h"

#include <winsock2.h>

#include <cstdio>

#include "core/discovery/find_lines.h"
#include "core/discovery/tv_search.h"
#include "core/link/tcp.h"
#include "platform/win32_find/description_fetcher_winhttp.h"
#include "platform/win32_find/search_loop_select.h"

namespace kelvarin::win32 {
namespace {

class Printer final : public discovery::SearchListener {
public:
    void TvFound(const discovery::FoundTv& tv) override {
        ++found_;
        std::fputs(discovery::FoundLine(tv).c_str(), stdout);
        std::fflush(stdout);
    }
    void SearchEnded(const discovery::SearchSummary& summary) override {
        if (found_ == 0) std::fputs(discovery::NothingFoundText(summary).c_str(), stderr);
        ended_ = true;
    }
    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] int Found() const { return found_; }

private:
    int found_ = 0;
    bool ended_ = false;
};

}  // namespace

int RunFindCommand() {
    if (tcp::Startup() != 0) {
        std::fputs("Kelvarin: the search for TVs failed: no Windows Sockets.\n", stderr);
        return 1;
    }
    int status = 1;
    {
        SelectSearchLoop loop;
        WinHttpDescriptionFetcher fetcher([&loop](std::function<void()> job) { loop.Post(std::move(job)); });
        Printer printer;
        discovery::TvSearch search(loop, fetcher, printer);
        search.Start();
        loop.Run(search, [&printer] { return printer.Ended(); });
        status = printer.Found() > 0 ? 0 : 1;
    }
    tcp::Cleanup();
    return status;
}

}  // namespace kelvarin::win32
