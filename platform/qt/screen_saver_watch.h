// The desktop's screen saver or lock screen coming on and going off, as its ActiveChanged tells: KDE and most
// desktops on org.freedesktop.ScreenSaver, GNOME Shell on org.gnome.ScreenSaver.
#pragma once

#include <QObject>
#include <functional>

#include "core/host/pc_power.h"

namespace kelvarin::qt {

class ScreenSaverWatch final : public QObject {
    Q_OBJECT
public:
    // `heard` gets Locked and Unlocked from Qt's event loop, while listening.
    explicit ScreenSaverWatch(std::function<void(PcEvent)> heard);
    ~ScreenSaverWatch() override;

    void Listen(bool on);

private slots:
    void ActiveChanged(bool active);

private:
    void Connect(bool on);

    std::function<void(PcEvent)> heard_;
    bool listening_ = false;
};

}  // namespace kelvarin::qt
