// `kelvarin /FIND` on Qt's event loop without a display: QCoreApplication, QtNetwork and the search.
#include "platform/qt_find/find_entry.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/discovery/find_lines.h"
#include "core/discovery/search_request.h"
#include "platform/qt_find/tv_finder.h"

namespace {

using kelvarin::discovery::FoundTv;
using kelvarin::discovery::SearchOptions;
using kelvarin::discovery::SearchSummary;

// One search on an event loop of its own, to its end; each TV found goes to `found` as it is found.
SearchSummary SearchToTheEnd(int argc, char** argv, const SearchOptions& options,
                             const std::function<void(const FoundTv&)>& found) {
    // The application comes before the finder, whose timer and sockets need it, and is destroyed
    // after it. It keeps a reference to argc, which as a parameter outlives it.
    QCoreApplication app(argc, argv);
    kelvarin::qt::TvFinder finder;
    SearchSummary seen;
    QObject::connect(&finder, &kelvarin::qt::TvFinder::Found, found);
    QObject::connect(&finder, &kelvarin::qt::TvFinder::Ended, [&seen](const SearchSummary& summary) {
        // The summary is copied before the loop is told to quit, so it is complete when exec()
        // returns.
        seen = summary;
        QCoreApplication::exit(0);
    });
    finder.Start(options);
    QCoreApplication::exec();
    return seen;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kelvarin_find_tvs(int argc, char** argv,
                                                                        unsigned controlPort) noexcept {
    try {
        SearchOptions options;
        // The port has to fit in 16 bits: 70000 would become 4464.
        options.controlPort = static_cast<uint16_t>(controlPort);
        const SearchSummary summary = SearchToTheEnd(argc, argv, options, [](const FoundTv& tv) {
            std::fputs(kelvarin::discovery::FoundLine(tv).c_str(), stdout);
            // Output to a pipe is buffered in blocks; flushing shows each TV when it is found
            // rather than at the end.
            std::fflush(stdout);
        });
        // Only the found lines go to stdout. The explanation goes to stderr, so a script reading
        // the list gets nothing but TVs.
        if (!summary.found.empty()) return 0;
        std::fputs(kelvarin::discovery::NothingFoundText(summary).c_str(), stderr);
        return 1;
    } catch (...) {  // nothing may be thrown across into the program
        std::fputs("Kelvarin: the search for TVs failed.\n", stderr);
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) int kelvarin_find_tv(const char* udn, unsigned controlPort,
                                                                       unsigned limitMs, char* address,
                                                                       unsigned long size) noexcept {
    try {
        // The caller passes no command line, but QCoreApplication wants one: a writable name and a
        // closing null, both alive until the search has returned.
        int argc = 1;
        char name[] = "kelvarin";
        char* argv[] = {name, nullptr};
        kelvarin::TvSearchRequest request;
        request.controlPort = static_cast<uint16_t>(controlPort);
        request.udn = udn;
        request.limitMs = limitMs;
        std::string found;
        SearchToTheEnd(argc, argv, kelvarin::discovery::OptionsFor(request),
                       [&found](const FoundTv& tv) { found = tv.address; });
        if (found.empty() || found.size() >= size) return 1;
        std::memcpy(address, found.c_str(), found.size() + 1);
        return 0;
    } catch (...) {  // nothing may be thrown across into the program
        return 1;
    }
}
