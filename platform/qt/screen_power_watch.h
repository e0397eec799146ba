// The screen turning off and on where the desktop tells it: GNOME's mutter, whose DisplayConfig carries the
// monitors' power saving mode as a property. Other desktops tell no one on the bus.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "core/host/pc_power.h"

namespace kelvarin::qt {

class ScreenPowerWatch final : public QObject {
    Q_OBJECT
public:
    // `heard` gets ScreenOff and ScreenOn from Qt's event loop, while listening.
    explicit ScreenPowerWatch(std::function<void(PcEvent)> heard);
    ~ScreenPowerWatch() override;

    void Listen(bool on);

private slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    std::function<void(PcEvent)> heard_;
    bool listening_ = false;
};

}  // namespace kelvarin::qt
