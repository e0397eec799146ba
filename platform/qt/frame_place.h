// Where a top-level window's frame goes. QWidget::move places the frame only once the window manager has
// framed the window; before that (under X11: until the window is first mapped) it places the client area, and
// a window shown again is not placed at all where Qt believes it is there already. These place the frame.
#pragma once

#include <QPoint>
#include <QRect>

#include "core/host/geometry.h"

class QWidget;

namespace kelvarin::qt {

// Before the window is shown: its frame's top-left goes to `frameTopLeft`, and the window manager is told so.
void PlaceFrame(QWidget& window, QPoint frameTopLeft);

// Before the dialog is shown: its frame centred over the owner's, inside the work area of the owner's screen
// (the primary screen's centre, while the owner is hidden).
void PlaceOver(QWidget& dialog, const QWidget& owner);

ScreenRect ToScreenRect(const QRect& rect);

}  // namespace kelvarin::qt
