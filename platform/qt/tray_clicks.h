// Turns what Qt reports of the mouse on the tray icon into the messages a shell sends to the icon's window:
// 513 on a left press, 515 on a double click, 517 on a right release.
//
// Qt reports the first press of a double click like any press, and a shell must not open the menu for it.
// So a left press is held for the double-click interval: a double click within it cancels the press and is
// sent alone; otherwise the press is sent when the interval ends, with the pointer's place at the press.
#pragma once

#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

namespace kelvarin::qt {

class TrayClicks {
public:
    // `send` gets the message and, for a press, where the pointer was when the button went down.
    using Send = std::function<void(uint32_t message, std::optional<QPoint> pressedAt)>;

    TrayClicks(Send send, int doubleClickMs);

    void LeftPress(QPoint pointer);
    void LeftDoubleClick();
    void RightRelease();

private:
    void SendHeldPress();

    Send send_;
    QTimer held_;
    QPoint heldAt_;
};

}  // namespace kelvarin::qt
