/*
 * Turns SIGTERM and SIGINT into a callback on Qt's loop: blocked signals stay pending, make the
 * signalfd readable, and the notifier reports it. Block must run first, or a signal takes its
 * usual action.
 */
#include "platform/qt_follow/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <utility>

namespace kelvarin::qt {
namespace {

sigset_t Stopping() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void StopSignals::Block() {
    const sigset_t set = Stopping();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(std::function<void()> heard) {
    const sigset_t set = Stopping();
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // Unheard, they would be held for ever: they end the program the old way instead.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, heard = std::move(heard)] {
        signalfd_siginfo info{};
        // Reads until the descriptor is empty, or the notifier would fire again; SIGTERM and
        // SIGINT pending together give one call of `heard`.
        while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        heard();
    });
}

StopSignals::~StopSignals() {
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

}  // namespace kelvarin::qt
