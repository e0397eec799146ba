// `kelvarin /FIND` on Qt's event loop without a display: QCoreApplication, QtNetwork and the search.
#include "platform/qt_find/find_entry.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "core/discovery/find_lines.h"
#include "platform/qt_find/tv_finder.h"

extern "C" __attribute__((visibility("default"))) int kelvarin_find_tvs(int argc, char** argv) noexcept {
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
        finder.Start();
        return QCoreApplication::exec();
    } catch (...) {  // nothing may be thrown across into the program
        std::fputs("Kelvarin: the search for TVs failed.\n", stderr);
        return 1;
    }
}
