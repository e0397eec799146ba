#include "platform/qt_power/logind_bus.h"

#include <QDBusConnection>

namespace kelvarin::qt::logind {

void ListenTo(const QString& path, const QString& interface, const QString& name, QObject* receiver, const char* slot,
              bool on, bool& connected) {
    if (on == connected) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (on) {
        // Signals only from logind's own name, so that no other client of the bus can put the TV to sleep.
        connected = bus.connect(kService, path, interface, name, receiver, slot);
    } else {
        bus.disconnect(kService, path, interface, name, receiver, slot);
        connected = false;
    }
}

}  // namespace kelvarin::qt::logind
