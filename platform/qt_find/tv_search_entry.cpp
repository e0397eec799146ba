// The module's entry for the desktop host: a search on the host's own event loop, reported through the
// host's interface.
#include <utility>

#include "platform/qt/tv_search_module.h"
#include "platform/qt_find/tv_finder.h"

namespace kelvarin::qt {
namespace {

class FinderSearch final : public ModuleTvSearch {
public:
    explicit FinderSearch(TvSearchReports reports) : reports_(std::move(reports)) {
        QObject::connect(&finder_, &TvFinder::Found, [this](const discovery::FoundTv& tv) {
            if (reports_.found) reports_.found(tv);
        });
        QObject::connect(&finder_, &TvFinder::Ended, [this](const discovery::SearchSummary& summary) {
            if (reports_.ended) reports_.ended(summary);
        });
    }

    void Start(const discovery::SearchOptions& options) override { finder_.Start(options); }
    void Cancel() override { finder_.Cancel(); }

private:
    TvSearchReports reports_;
    TvFinder finder_;
};

}  // namespace
}  // namespace kelvarin::qt

extern "C" __attribute__((visibility("default"))) kelvarin::qt::ModuleTvSearch* kelvarin_make_tv_search(
    kelvarin::qt::TvSearchReports reports) {
    return new kelvarin::qt::FinderSearch(std::move(reports));
}
