#include "platform/qt/tray_clicks.h"

#include <utility>

#include "core/app/frmMain.h"

namespace kelvarin::qt {

TrayClicks::TrayClicks(Send send, int doubleClickMs) : send_(std::move(send)) {
    held_.setSingleShot(true);
    held_.setInterval(doubleClickMs);
    QObject::connect(&held_, &QTimer::timeout, [this] { send_(WM_LBUTTONDOWN, heldAt_); });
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
    send_(WM_LBUTTONDBLCLK, std::nullopt);
}

void TrayClicks::RightRelease() {
    SendHeldPress();
    send_(WM_RBUTTONUP, std::nullopt);
}

void TrayClicks::SendHeldPress() {
    if (!held_.isActive()) return;
    held_.stop();
    send_(WM_LBUTTONDOWN, heldAt_);
}

}  // namespace kelvarin::qt
