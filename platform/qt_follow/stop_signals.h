// SIGTERM and SIGINT as events of Qt's loop: blocked in the whole process and read from a signalfd, so that no
// handler runs inside whatever the program was doing.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kelvarin::qt {

class StopSignals {
public:
    // Before any thread is started (Qt's D-Bus thread among them): a thread inherits the mask it is made with,
    // and a thread that does not block them would take them the old way.
    static void Block();

    // `heard` runs from Qt's loop once a signal has come.
    explicit StopSignals(std::function<void()> heard);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelvarin::qt
