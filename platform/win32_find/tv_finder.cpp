/*
 * Runs one search at a time, passing finds straight on and posting the end through the loop, where
 * a generation number that has moved on drops it.
 */
#include "platform/win32_find/tv_finder.h"

#include <utility>

namespace kelvarin::win32 {

TvFinder::TvFinder() : fetcher_([this](std::function<void()> job) { loop_.Post(std::move(job)); }) {}

// Members go in reverse order: the search, then the fetcher, then the loop they both use.
TvFinder::~TvFinder() { Cancel(); }

void TvFinder::Start(const discovery::SearchOptions& options, Reports reports) {
    Cancel();
    reports_ = std::move(reports);
    discovery::SearchListener& listener = *this;
    search_ = std::make_unique<discovery::TvSearch>(loop_, fetcher_, listener, options);
    loop_.DeliverTo(search_.get());
    search_->Start();
}

void TvFinder::Cancel() {
    // An end posted at generation 3 finds 4 after this and is dropped.
    ++generation_;
    if (search_) search_->Cancel();
}

void TvFinder::TvFound(const discovery::FoundTv& tv) {
    if (reports_.found) reports_.found(tv);
}

void TvFinder::SearchEnded(const discovery::SearchSummary& summary) {
    loop_.Post([this, summary, generation = generation_] {
        if (generation == generation_ && reports_.ended) reports_.ended(summary);
    });
}

}  // namespace kelvarin::win32
