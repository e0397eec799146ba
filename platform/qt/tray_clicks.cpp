#include "platform/qt/tray_clicks.h"

#include <utility>

namespace kelvarin::qt {

TrayClicks::TrayClicks(Send send, int doubleClickMs)
    : send_(std::move(send)), doubleClickMs_(static_cast<Stamp>(doubleClickMs)) {}

void TrayClicks::LeftPress(QPoint pointer, Stamp at) {
    if (lastPress_ == at) return;  // the same press, passed on again
    if (SecondPressInTime(at)) {
        SecondPress(at);
        return;
    }
    firstPress_ = lastPress_ = at;
    send_(MenuRequested{MouseButton::Left, {pointer.x(), pointer.y()}});
}

void TrayClicks::LeftPressOverIconOnMenu(Stamp at) {
    if (lastPress_ == at) return;
    if (SecondPressInTime(at)) {
        SecondPress(at);
        return;
    }
    firstPress_ = lastPress_ = at;
}

void TrayClicks::LeftDoubleClick(Stamp at) {
    // Its second press asked for the window already.
    if (lastPress_ == at && !firstPress_) return;
    SecondPress(at);
}

void TrayClicks::RightRelease(QPoint pointer) {
    firstPress_.reset();
    send_(MenuRequested{MouseButton::Right, {pointer.x(), pointer.y()}});
}

// As Qt judges its double clicks.
bool TrayClicks::SecondPressInTime(Stamp at) const { return firstPress_ && at - *firstPress_ < doubleClickMs_; }

void TrayClicks::SecondPress(Stamp at) {
    // A third press begins anew.
    firstPress_.reset();
    lastPress_ = at;
    send_(RestoreRequested{});
}

}  // namespace kelvarin::qt
