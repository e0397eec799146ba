// The program's own tray menu as a QMenu: built from the menu's lines, opened at the pointer without waiting
// for the user; the choice is reported later, from the event loop.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

#include "core/tray/tray_menu.h"

namespace kelvarin::qt {

// Each entry's action carries its id (MenuEntryId) as data.
void FillMenu(QMenu& menu, const std::vector<MenuLine>& lines);

// The menu's top-left corner: centred horizontally on the pointer, its top edge at it; a menu that does not fit
// below the pointer opens above it, and none leaves the screen.
QPoint PopupOrigin(QPoint pointer, QSize menuSize, QRect screen);

class PopupMenu final : public QObject {
public:
    explicit PopupMenu(std::function<void(MenuEntryId id)> chosen);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Opens the menu at the pointer; one still open closes first, without a choice.
    void Open(const std::vector<MenuLine>& lines, QPoint pointer);
    [[nodiscard]] bool IsOpen() const { return menu_.isVisible(); }

private:
    std::function<void(MenuEntryId)> chosen_;
    QMenu menu_;
    std::vector<MenuLine> drawn_;  // the lines the menu was built from
};

}  // namespace kelvarin::qt
