/*
 * Turns one property of a session bus object into screen on and off events. Listen adds or drops
 * the subscription to the bus's general property signal; while it stands, Qt calls the slot, which
 * filters out other interfaces, other properties and unusable values before it calls `heard_`.
 */
#include "platform/qt/screen_power_watch.h"

#include <QDBusConnection>
#include <utility>

namespace kelvarin::qt {
namespace {

constexpr const char* kPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kInterface = "org.gnome.Mutter.DisplayConfig";
constexpr const char* kProperty = "PowerSaveMode";
// Mutter's modes: on, standby, suspend, off; and unsupported, which says nothing of the screen.
constexpr int kOn = 0;
constexpr int kUnsupported = -1;

void ListenTo(bool on, QObject* receiver) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString name = QStringLiteral("PropertiesChanged");
    const char* slot = SLOT(PropertiesChanged(QString, QVariantMap, QStringList));
    if (on) {
        // The empty service name matches any sender. Disconnecting takes the same arguments, or it
        // would not find this subscription.
        bus.connect(QString(), path, interface, name, receiver, slot);
    } else {
        bus.disconnect(QString(), path, interface, name, receiver, slot);
    }
}

}  // namespace

ScreenPowerWatch::ScreenPowerWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

ScreenPowerWatch::~ScreenPowerWatch() { Listen(false); }

void ScreenPowerWatch::Listen(bool on) {
    // Keeps connect and disconnect paired: a repeated Listen(true) adds no second subscription,
    // and the destructor's call does nothing when not listening.
    if (on == listening_) return;
    listening_ = on;
    ListenTo(on, this);
}

void ScreenPowerWatch::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                         const QStringList& /*invalidated*/) {
    if (interface != QLatin1String(kInterface)) return;
    const auto mode = changed.constFind(QString::fromLatin1(kProperty));
    if (mode == changed.constEnd()) return;
    bool isNumber = false;
    const int value = mode->toInt(&isNumber);
    if (!isNumber || value == kUnsupported) return;
    // Standby, suspend and off all count as off: 0 sends ScreenOn, 1 or 3 sends ScreenOff.
    heard_(value == kOn ? PcEvent::ScreenOn : PcEvent::ScreenOff);
}

}  // namespace kelvarin::qt
