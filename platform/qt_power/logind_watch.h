// The PC's sleep, shutdown and session lock as logind tells them on the system bus, and the "delay" inhibitor
// that holds sleep and shutdown back while the TV is told.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/host/pc_power.h"
#include "platform/qt_power/delay_inhibitor.h"
#include "platform/qt_power/session_lock_watch.h"

namespace kelvarin::qt {

class LogindWatch final : public QObject {
    Q_OBJECT

public:
    // `heard` gets Sleeping, Woke, ShuttingDown, Locked and Unlocked, from Qt's event loop.
    explicit LogindWatch(std::function<void(PcEvent)> heard);

    // Sleep and shutdown (with the hold) and the session's lock, as `watch` says; the rest of it is not logind's.
    // Without a system bus or logind on it, nothing is heard.
    void Watch(const PcWatch& watch);
    // Releases the hold at hand: the PC goes on. The hold is taken again after the wake.
    void LetGo();

private Q_SLOTS:
    void PrepareForSleep(bool start);
    void PrepareForShutdown(bool start);

private:
    // Where the hold stands: there while asked, kept from logind's signal until LetGo, then let go until
    // the PC is back.
    enum class Hold : uint8_t { Standing, AtHand, LetGo };
    void Going(PcEvent event);
    void Back();

    std::function<void(PcEvent)> heard_;
    QString asked_;  // what the watch asks to hold
    Hold hold_ = Hold::Standing;
    DelayInhibitor inhibitor_;
    SessionLockWatch session_;
    bool sleepConnected_ = false;
    bool shutdownConnected_ = false;
};

}  // namespace kelvarin::qt
