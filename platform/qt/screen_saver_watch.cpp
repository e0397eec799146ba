#include "platform/qt/screen_saver_watch.h"

#include <QDBusConnection>
#include <utility>

namespace kelvarin::qt {
namespace {

// The service and the path are left open: a desktop's screen saver may go by another name than its interface,
// and KDE's emits on two paths (the core ignores the repeat). A match rule needs no service on the bus.
constexpr const char* kInterfaces[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};

}  // namespace

ScreenSaverWatch::ScreenSaverWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

ScreenSaverWatch::~ScreenSaverWatch() { Listen(false); }

void ScreenSaverWatch::Listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    Connect(on);
}

void ScreenSaverWatch::Connect(bool on) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const char* interface : kInterfaces) {
        if (on) {
            bus.connect(QString(), QString(), QString::fromLatin1(interface), QStringLiteral("ActiveChanged"), this,
                        SLOT(ActiveChanged(bool)));
        } else {
            bus.disconnect(QString(), QString(), QString::fromLatin1(interface), QStringLiteral("ActiveChanged"), this,
                           SLOT(ActiveChanged(bool)));
        }
    }
}

void ScreenSaverWatch::ActiveChanged(bool active) { heard_(active ? PcEvent::Locked : PcEvent::Unlocked); }

}  // namespace kelvarin::qt
