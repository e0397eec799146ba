#include "platform/qt_find/tv_finder.h"

namespace kelvarin::qt {

TvFinder::TvFinder(QObject* parent)
    : QObject(parent),
      loop_({.timerFired =
                 [this](TimerId /*id*/) {
                     if (search_) search_->TimerFired();
                 },
             .socketReady =
                 [this](tcp::SocketHandle socket) {
                     if (search_) search_->SocketReady(socket);
                 }}) {}

TvFinder::~TvFinder() { Cancel(); }

void TvFinder::Start(const discovery::SearchOptions& options) {
    Cancel();
    // The search is kept after it ended, until the next one: it may end from inside its own delivery.
    discovery::SearchListener& listener = *this;
    search_ = std::make_unique<discovery::TvSearch>(loop_, fetcher_, listener, options);
    search_->Start();
}

void TvFinder::Cancel() {
    if (search_) search_->Cancel();
}

bool TvFinder::Running() const { return search_ && search_->Running(); }

void TvFinder::TvFound(const discovery::FoundTv& tv) { emit Found(tv); }

void TvFinder::SearchEnded(const discovery::SearchSummary& summary) { emit Ended(summary); }

}  // namespace kelvarin::qt
