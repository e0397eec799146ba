// Finding TVs from the Windows program's windows (the Find dialog, the first start): one search at a time on
// the thread's message loop, each TV reported as it is found, then the end. The end is reported from the
// message loop, after the search's own delivery has returned, so that it may start the next search.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/discovery/tv_search.h"
#include "platform/win32_find/description_fetcher_winhttp.h"
#include "platform/win32_find/window_loop.h"

namespace kelvarin::win32 {

class TvFinder final : private discovery::SearchListener {
public:
    struct Reports {
        std::function<void(const discovery::FoundTv&)> found;
        std::function<void(const discovery::SearchSummary&)> ended;
    };

    TvFinder();   // on the thread whose message loop runs the searches; needs Winsock started
    ~TvFinder();  // waits for the descriptions still being fetched, each within its time limit
    TvFinder(const TvFinder&) = delete;
    TvFinder& operator=(const TvFinder&) = delete;

    // Starts a search with these options (the control port among them); one that runs is cancelled first.
    void Start(const discovery::SearchOptions& options, Reports reports);
    // Stops the search that runs; no report follows.
    void Cancel();
    [[nodiscard]] bool Running() const { return search_ && search_->Running(); }

private:
    void TvFound(const discovery::FoundTv& tv) override;
    void SearchEnded(const discovery::SearchSummary& summary) override;

    WindowLoop loop_;
    WinHttpDescriptionFetcher fetcher_;
    Reports reports_;
    uint32_t generation_ = 0;  // counts starts and cancels: an end posted before either is dropped
    // Kept after it ended, until the next one: it ends from inside its own delivery.
    std::unique_ptr<discovery::TvSearch> search_;
};

}  // namespace kelvarin::win32
