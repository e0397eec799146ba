// The desktop's part of the Qt host on its own, for the desktop sessions' tests: listens as its arguments say
// (lock, screen, idle=<minutes>) and prints each event it hears, a line each, until stdin closes.
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/desktop_session_watch.h"

namespace {

const char* NameOf(kelvarin::PcEvent event) {
    using kelvarin::PcEvent;
    switch (event) {
        case PcEvent::Locked:
            return "Locked";
        case PcEvent::Unlocked:
            return "Unlocked";
        case PcEvent::ScreenOff:
            return "ScreenOff";
        case PcEvent::ScreenOn:
            return "ScreenOn";
        case PcEvent::Idle:
            return "Idle";
        case PcEvent::InputAgain:
            return "InputAgain";
        default:
            return "Other";
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kelvarin::PcWatch watch;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "lock") == 0) watch.lock = true;
        if (std::strcmp(argv[i], "screen") == 0) watch.screen = true;
        if (std::strncmp(argv[i], "idle=", 5) == 0) watch.idleMinutes = static_cast<uint32_t>(std::atoi(argv[i] + 5));
    }
    kelvarin::qt::DesktopSessionWatch desktop([](kelvarin::PcEvent event) {
        std::printf("%s\n", NameOf(event));
        std::fflush(stdout);
    });
    desktop.Watch(watch);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
