// The search for TVs as the desktop host asks for it: made by the finding module (kelvarin-find.so), which
// the host loads on first use, so that the host itself links no QtNetwork. Both sides share Qt's and the C++
// library, so C++ values cross; the module defines the search, the host this interface. Shared by the two.
#pragma once

#include <functional>

#include "core/discovery/tv_search.h"

namespace kelvarin::qt {

// What a search reports, from the event loop of the thread that started it.
struct TvSearchReports {
    std::function<void(const discovery::FoundTv&)> found;
    // The last report of a search; it may be started again only from a later turn of the event loop.
    std::function<void(const discovery::SearchSummary&)> ended;
};

class ModuleTvSearch {
public:
    virtual ~ModuleTvSearch() = default;
    // Starts a search with these options; one that runs is cancelled first.
    virtual void Start(const discovery::SearchOptions& options) = 0;
    // Stops the search that runs; nothing more is reported.
    virtual void Cancel() = 0;
};

inline constexpr const char* kTvSearchEntryName = "kelvarin_make_tv_search";
// A new search that reports to `reports`; owned by the caller. Needs a QCoreApplication.
using TvSearchEntry = ModuleTvSearch* (*)(TvSearchReports reports);

}  // namespace kelvarin::qt
