// The user's idle time from GNOME's mutter: a watch that fires after the time asked without input, and then a
// watch that fires at the next input. Nothing is polled; the watches end with this object or with the program.
#pragma once

#include <QObject>

#include "platform/qt/idle_source.h"

class QDBusPendingCallWatcher;

namespace kelvarin::qt {

class MutterIdleMonitor final : public QObject, public IdleSource {
    Q_OBJECT
public:
    explicit MutterIdleMonitor(IdleAsk ask);
    ~MutterIdleMonitor() override;

private slots:
    void WatchFired(uint id);

private:
    // Adds a watch by `method` (with `arguments`); its id goes to `id` when mutter answers.
    void AddWatch(const char* method, const QVariantList& arguments, uint* id);

    IdleAsk ask_;
    uint idleWatch_ = 0;
    uint activeWatch_ = 0;
};

}  // namespace kelvarin::qt
