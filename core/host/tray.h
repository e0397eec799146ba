// The program's icon in the tray and its menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/host/geometry.h"
#include "core/host/menu_line.h"

namespace kelvarin {

class Tray {
public:
    virtual ~Tray() = default;

    // Adds the program's icon with its tooltip; `menu` is what a tray that draws menus itself shows.
    // False when the desktop has no tray to hold the icon.
    virtual bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) = 0;
    // Removes the icon; nothing happens when none is there.
    virtual void RemoveTrayIcon() = 0;
    // The menu's lines changed (the channel mode's caption): a tray that draws the menu shows the new ones.
    virtual void TrayMenuChanged(const std::vector<MenuLine>& menu) = 0;
    // Pops the menu up, centred horizontally on the pointer; at `returnTo`, when given: the pointer is put
    // back there first where the desktop allows it (else the menu opens where the pointer is). A choice
    // comes back as MenuEntryChosen (MenuSource::ProgramPopup); none when the menu is closed without one.
    // A desktop on which the program cannot draw a menu of its own ignores the request.
    virtual void PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) = 0;
};

}  // namespace kelvarin
