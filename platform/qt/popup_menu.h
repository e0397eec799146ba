// The core's popup menu as a QMenu: built from its items, opened modally at the pointer.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

#include "core/platform.h"

namespace kelvarin::qt {

// Each entry's action carries its index in `items` as data.
void FillMenu(QMenu& menu, const std::vector<PopupItem>& items);

// The menu's top-left corner for TrackPopupMenu's alignment flags: the pointer is the menu's left edge, its
// centre (TPM_CENTERALIGN) or its right edge (TPM_RIGHTALIGN), and its top edge; a menu that does not fit
// below the pointer opens above it, and none leaves the screen.
QPoint PopupOrigin(QPoint pointer, QSize menuSize, QRect screen, uint32_t flags);

// Shows the menu until the user chooses or dismisses it; the chosen item's index, or -1.
int RunPopupMenu(const std::vector<PopupItem>& items, uint32_t flags, QPoint pointer);

}  // namespace kelvarin::qt
