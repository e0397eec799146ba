/*
 * Runs one search inside a local Qt event loop and turns the finder's signals into a plain record.
 * The slots are connected before the start so that no signal is missed, and the loop stops at the
 * end signal or at the time limit, whichever comes first.
 */
#include "tests/discovery/search_run.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/qt_find/tv_finder.h"
#include "tests/discovery/test_network.h"

namespace kelvarin::testing {

discovery::SearchOptions TestSearchOptions(uint16_t controlPort) {
    discovery::SearchOptions options;
    options.interfaces = {kTestInterface};
    options.controlPort = controlPort;
    return options;
}

SearchRun RunSearch(const discovery::SearchOptions& options, int limitMs) {
    SearchRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    qt::TvFinder finder;
    QObject::connect(&finder, &qt::TvFinder::Found, [&](const discovery::FoundTv& tv) {
        if (run.found.empty()) run.firstFoundSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        run.found.push_back(tv);
    });
    QObject::connect(&finder, &qt::TvFinder::Ended, [&](const discovery::SearchSummary& summary) {
        run.ended = true;
        run.endedSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        run.summary = summary;
        loop.quit();
    });
    // Reaching the limit only stops the loop; the record then still says the search has not ended.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    clock.start();
    finder.Start(options);
    loop.exec();
    return run;
}

}  // namespace kelvarin::testing
