/*
 * Sorts left presses with two stamps: firstPress_ is a press still waiting for its pair,
 * lastPress_ lets a press reported twice be dropped. Both press methods ask SecondPress, and a
 * pair found on either path ends in Restore, which clears the first stamp and keeps the second.
 */
#include "platform/qt/tray_clicks.h"

#include <cstdlib>
#include <utility>

namespace kelvarin::qt {

TrayClicks::TrayClicks(Send send, int doubleClickMs, int doubleClickDistance)
    : send_(std::move(send)),
      doubleClickMs_(static_cast<Stamp>(doubleClickMs)),
      doubleClickDistance_(doubleClickDistance) {}

void TrayClicks::LeftPress(QPoint pointer, Stamp at) {
    if (lastPress_ == at) return;  // the same press, passed on again
    if (SecondPress(pointer, at)) {
        Restore(at);
        return;
    }
    firstPress_ = lastPress_ = at;
    firstPressAt_ = pointer;
    send_(MenuRequested{MouseButton::Left, {pointer.x(), pointer.y()}});
}

void TrayClicks::LeftPressOverIconOnMenu(QPoint pointer, Stamp at) {
    if (lastPress_ == at) return;
    if (SecondPress(pointer, at)) {
        Restore(at);
        return;
    }
    firstPress_ = lastPress_ = at;
    firstPressAt_ = pointer;
}

void TrayClicks::LeftDoubleClick(Stamp at) {
    // Its second press asked for the window already.
    if (lastPress_ == at && !firstPress_) return;
    Restore(at);
}

void TrayClicks::RightRelease(QPoint pointer) {
    // A right click in between breaks up a pair of left presses.
    firstPress_.reset();
    send_(MenuRequested{MouseButton::Right, {pointer.x(), pointer.y()}});
}

// With 400 ms, presses at 1000 and 1399 pair, at 1000 and 1400 not. Stamps are unsigned, so one
// just before the first wraps to a huge gap and does not pair.
bool TrayClicks::SecondPress(QPoint pointer, Stamp at) const {
    return firstPress_ && at - *firstPress_ < doubleClickMs_ &&
           std::abs(pointer.x() - firstPressAt_.x()) < doubleClickDistance_ &&
           std::abs(pointer.y() - firstPressAt_.y()) < doubleClickDistance_;
}

void TrayClicks::Restore(Stamp at) {
    // A third press begins anew.
    firstPress_.reset();
    lastPress_ = at;
    send_(RestoreRequested{});
}

}  // namespace kelvarin::qt
