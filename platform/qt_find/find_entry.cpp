// `kelvarin /FIND` on Qt's event loop without a display: QCoreApplication, QtNetwork and the search.
#include "platform/qt_find/find_entry.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/discovery/find_lines.h"
#include "core/discovery/search_request.h"
#include "platform/qt_find/tv_finder.h"

extern "C" __attribute__((visibility("default"))) int kelvarin_find_tvs(int argc, char** argv,
                                                                        unsigned controlPort) noexcept {
    try {
        QCoreApplication app(argc, argv);
        kelvarin::qt::TvFinder finder;
        int found = 0;
        QObject::connect(&finder, &kelvarin::qt::TvFinder::Found, [&found](const kelvarin::discovery::FoundTv& tv) {
            ++found;
            std::fputs(kelvarin::discovery::FoundLine(tv).c_str(), stdout);
            std::fflush(stdout);
        });
        QObject::connect(&finder, &kelvarin::qt::TvFinder::Ended,
                         [&found](const kelvarin::discovery::SearchSummary& summary) {
                             if (found == 0) std::fputs(kelvarin::discovery::NothingFoundText(summary).c_str(), stderr);
                             QCoreApplication::exit(found > 0 ? 0 : 1);
                         });
        kelvarin::discovery::SearchOptions options;
        options.controlPort = static_cast<uint16_t>(controlPort);
        finder.Start(options);
        return QCoreApplication::exec();
    } catch (...) {  // nothing may be thrown across into the program
        std::fputs("Kelvarin: the search for TVs failed.\n", stderr);
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) int kelvarin_find_tv(const char* udn, unsigned controlPort,
                                                                       unsigned limitMs, char* address,
                                                                       unsigned long size) noexcept {
    try {
        int argc = 1;
        char name[] = "kelvarin";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        kelvarin::qt::TvFinder finder;
        std::string found;
        QObject::connect(&finder, &kelvarin::qt::TvFinder::Found,
                         [&found](const kelvarin::discovery::FoundTv& tv) { found = tv.address; });
        QObject::connect(&finder, &kelvarin::qt::TvFinder::Ended,
                         [](const kelvarin::discovery::SearchSummary&) { QCoreApplication::exit(0); });
        kelvarin::TvSearchRequest request;
        request.controlPort = static_cast<uint16_t>(controlPort);
        request.udn = udn;
        request.limitMs = limitMs;
        finder.Start(kelvarin::discovery::OptionsFor(request));
        QCoreApplication::exec();
        if (found.empty() || found.size() >= size) return 1;
        std::memcpy(address, found.c_str(), found.size() + 1);
        return 0;
    } catch (...) {  // nothing may be thrown across into the program
        return 1;
    }
}
