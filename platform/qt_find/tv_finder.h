// Finding TVs from a Qt program (the "Find TV..." dialog, the first start, the command line's /FIND): one
// search at a time on the thread's event loop, each TV reported as it is found, then the end. Needs only a
// QCoreApplication. Delete it with deleteLater from inside its own signals.
#pragma once

#include <QObject>
#include <memory>

#include "core/discovery/tv_search.h"
#include "platform/qt_find/description_fetcher_qt.h"
#include "platform/qt_loop/qt_event_loop.h"

namespace kelvarin::qt {

class TvFinder final : public QObject, private discovery::SearchListener {
    Q_OBJECT

public:
    explicit TvFinder(QObject* parent = nullptr);
    ~TvFinder() override;

    // Starts a search with these options; one that runs is cancelled first.
    void Start(const discovery::SearchOptions& options = {});
    // Stops the search that runs; no signal follows.
    void Cancel();
    [[nodiscard]] bool Running() const;

signals:
    void Found(const kelvarin::discovery::FoundTv& tv);
    void Ended(const kelvarin::discovery::SearchSummary& summary);

private:
    void TvFound(const discovery::FoundTv& tv) override;
    void SearchEnded(const discovery::SearchSummary& summary) override;

    QtEventLoop loop_;
    QtDescriptionFetcher fetcher_;
    std::unique_ptr<discovery::TvSearch> search_;
};

}  // namespace kelvarin::qt
