// A search run on Qt's event loop: its timer a QTimer, its sockets QSocketNotifiers.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <map>

#include "core/discovery/search_loop.h"
#include "core/discovery/tv_search.h"

class QSocketNotifier;

namespace kelvarin::qt {

class QtSearchLoop final : public QObject, public discovery::SearchLoop {
public:
    explicit QtSearchLoop(QObject* parent = nullptr);
    ~QtSearchLoop() override;

    // The search that the timer and the sockets are delivered to; set before it starts.
    void DeliverTo(discovery::TvSearch* search) { search_ = search; }

    void WakeAfter(uint32_t ms) override;
    void StopWaking() override;
    void Watch(tcp::SocketHandle socket, discovery::Readiness readiness) override;
    void Unwatch(tcp::SocketHandle socket) override;
    double Now() override;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    std::map<tcp::SocketHandle, QSocketNotifier*> notifiers_;
    discovery::TvSearch* search_ = nullptr;
};

}  // namespace kelvarin::qt
