#include "platform/qt/tray_clicks.h"

#include <utility>

namespace kelvarin::qt {
namespace {

Point ScreenPoint(QPoint p) { return {p.x(), p.y()}; }

}  // namespace

TrayClicks::TrayClicks(Send send, int doubleClickMs) : send_(std::move(send)) {
    held_.setSingleShot(true);
    held_.setInterval(doubleClickMs);
    QObject::connect(&held_, &QTimer::timeout, [this] {
        send_(MenuRequested{MouseButton::Left, ScreenPoint(heldAt_)});
    });
}

void TrayClicks::LeftPress(QPoint pointer) {
    // Trays that report clicks, not presses and double clicks, give two presses for a double click.
    if (held_.isActive()) {
        LeftDoubleClick();
        return;
    }
    heldAt_ = pointer;
    held_.start();
}

void TrayClicks::LeftDoubleClick() {
    held_.stop();
    send_(RestoreRequested{});
}

void TrayClicks::RightRelease(QPoint pointer) {
    SendHeldPress();
    send_(MenuRequested{MouseButton::Right, ScreenPoint(pointer)});
}

void TrayClicks::SendHeldPress() {
    if (!held_.isActive()) return;
    held_.stop();
    send_(MenuRequested{MouseButton::Left, ScreenPoint(heldAt_)});
}

}  // namespace kelvarin::qt
