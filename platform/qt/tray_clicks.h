// Turns what Qt reports of the mouse on an XEmbed tray icon into the tray's events: a left press asks for the
// menu, a double click for the settings window, a right release for the menu.
//
// Qt reports the first press of a double click like any press, and the menu must not open for it. So a left
// press is held for the double-click interval: a double click within it cancels the press and is sent alone;
// otherwise the press is sent when the interval ends, with the pointer's place at the press.
#pragma once

#include <QPoint>
#include <QTimer>
#include <functional>

#include "core/tray/tray_events.h"

namespace kelvarin::qt {

class TrayClicks {
public:
    using Send = std::function<void(const TrayEvent& event)>;

    TrayClicks(Send send, int doubleClickMs);

    void LeftPress(QPoint pointer);
    void LeftDoubleClick();
    void RightRelease(QPoint pointer);

private:
    void SendHeldPress();

    Send send_;
    QTimer held_;
    QPoint heldAt_;
};

}  // namespace kelvarin::qt
