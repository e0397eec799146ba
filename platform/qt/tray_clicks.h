// Turns what Qt reports of the mouse on an XEmbed tray icon into the tray's events: a left press asks for the
// menu at once, a right release too, and the second press of a double click asks for the settings window.
//
// The first press of a double click opens the menu like any other. The second, within the double-click time and
// distance, reaches the host in one or more of three ways: as a press on the icon (the menu is not up yet), as the
// press on the open menu that closes it (the menu holds the pointer), and as Qt's double click that follows either.
// A press is known by its time stamp, so that one double click asks for the window once.
#pragma once

#include <QPoint>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "core/tray/tray_events.h"

namespace kelvarin::qt {

class TrayClicks {
public:
    using Send = std::function<void(const TrayEvent& event)>;
    // The window system's time of an event, in milliseconds.
    using Stamp = quint64;

    // Two presses are a double click when they are less than `doubleClickMs` apart and less than
    // `doubleClickDistance` pixels apart each way, as Qt judges its own.
    TrayClicks(Send send, int doubleClickMs, int doubleClickDistance);

    void LeftPress(QPoint pointer, Stamp at);
    // A left press on the program's open menu, outside the menu and over the icon. The menu closes by it; in time
    // after a press on the icon it is the second press of a double click, else it may be the first one.
    void LeftPressOverIconOnMenu(QPoint pointer, Stamp at);
    // Qt's double click, with the time of its second press.
    void LeftDoubleClick(Stamp at);
    void RightRelease(QPoint pointer);

private:
    [[nodiscard]] bool SecondPress(QPoint pointer, Stamp at) const;
    void Restore(Stamp at);

    Send send_;
    Stamp doubleClickMs_;
    int doubleClickDistance_;
    // The last left press that may still be the first of a double click, and where it was.
    std::optional<Stamp> firstPress_;
    QPoint firstPressAt_;
    // The last left press seen, in whatever way it came.
    std::optional<Stamp> lastPress_;
};

}  // namespace kelvarin::qt
