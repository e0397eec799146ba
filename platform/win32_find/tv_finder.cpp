/*
 * Passes the loop's timers and sockets to the current search and the search's findings to the
 * caller, with generation_ telling an end still wanted from an outdated one.
 */
#include "platform/win32_find/tv_finder.h"

#include <utility>

namespace kelvarin::win32 {

TvFinder::TvFinder()
    : loop_({.timerFired =
                 [this](TimerId /*id*/) {
                     if (search_) search_->TimerFired();
                 },
             .socketReady =
                 [this](tcp::SocketHandle socket) {
                     if (search_) search_->SocketReady(socket);
                 }}),
      fetcher_([this](std::function<void()> job) { loop_.PostJob(std::move(job)); }) {}

TvFinder::~TvFinder() { Cancel(); }

void TvFinder::Start(const discovery::SearchOptions& options, Reports reports) {
    Cancel();
    reports_ = std::move(reports);
    discovery::SearchListener& listener = *this;
    search_ = std::make_unique<discovery::TvSearch>(loop_, fetcher_, listener, options);
    search_->Start();
}

void TvFinder::Cancel() {
    // Raised even when no search is running, since an ended search may still have its end queued:
    // posted at 3, it finds 4 and is dropped instead of reaching the next Start's reports.
    ++generation_;
    if (search_) search_->Cancel();
}

void TvFinder::TvFound(const discovery::FoundTv& tv) {
    if (reports_.found) reports_.found(tv);
}

void TvFinder::SearchEnded(const discovery::SearchSummary& summary) {
    loop_.PostJob([this, summary, generation = generation_] {
        if (generation == generation_ && reports_.ended) reports_.ended(summary);
    });
}

}  // namespace kelvarin::win32
