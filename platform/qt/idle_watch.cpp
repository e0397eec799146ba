/*
 * Walks a chain of idle sources: Listen starts it at the first, and Ask gives each source a
 * callback that queues Try for the next.
 */
#include "platform/qt/idle_watch.h"

#include <QMetaObject>
#include <utility>

#include "platform/qt/mutter_idle_monitor.h"
#include "platform/qt/wayland_idle.h"
#include "platform/qt/x11_idle.h"

namespace kelvarin::qt {
namespace {

constexpr uint32_t kMsPerMinute = 60 * 1000;

}  // namespace

IdleWatch::IdleWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

IdleWatch::~IdleWatch() = default;

void IdleWatch::Listen(uint32_t minutes) {
    if (minutes == minutes_) return;
    minutes_ = minutes;
    ++asked_;
    source_.reset();
    if (minutes_ != 0) Try(Way::Mutter);
}

IdleAsk IdleWatch::Ask(Way next) {
    // Kept by value: if this is 1 and another Listen raises `asked_` to 2 before the queued call
    // runs, that call does nothing.
    const uint32_t asked = asked_;
    return {minutes_ * kMsPerMinute, heard_, [this, asked, next] {
                // A source may call this from its constructor. Calling Try directly would set
                // `source_` there, only for the assignment still pending in the outer Try to
                // overwrite it.
                QMetaObject::invokeMethod(
                    &context_,
                    [this, asked, next] {
                        if (asked == asked_) Try(next);
                    },
                    Qt::QueuedConnection);
            }};
}

void IdleWatch::Try(Way way) {
    source_.reset();
    switch (way) {
        case Way::Mutter:
            source_ = std::make_unique<MutterIdleMonitor>(Ask(Way::Wayland));
            return;
        case Way::Wayland:
            source_ = WaylandIdle::Open(Ask(Way::X11));
            if (source_ == nullptr) Try(Way::X11);
            return;
        case Way::X11:
            source_ = X11Idle::Open(Ask(Way::None));
            return;
        case Way::None:
            return;
    }
}

}  // namespace kelvarin::qt
