// What a host reports of the tray: typed events, whatever kind of tray produced them.
#pragma once

#include <variant>

#include "core/host/geometry.h"
#include "core/tray/tray_menu.h"

namespace kelvarin {

enum class MouseButton { Left, Right };

// The user asked for the menu: a press of the left button on the icon, or a release of the right one.
// `where` is the pointer's place at that moment, in screen pixels (a left press's place is where the menu
// opens again after a step).
struct MenuRequested {
    MouseButton button = MouseButton::Left;
    Point where;
};

// A double click on the icon, or a tray's "activate": the settings window comes back.
struct RestoreRequested {};

enum class NoticeEndReason { Clicked, Dismissed, TimedOut, Replaced };

// The notice shown last has gone.
struct NoticeEnded {
    NoticeEndReason how = NoticeEndReason::TimedOut;
};

// The tray came back after a crash or a restart and no longer holds the icon.
struct ShellRestarted {};

enum class MenuSource {
    ProgramPopup,  // the menu the program popped up (PopUpTrayMenu)
    TrayDrawn,     // a menu the tray drew itself from the exported lines
};

struct MenuEntryChosen {
    MenuEntryId id = MenuEntryId::Title;
    MenuSource source = MenuSource::ProgramPopup;
};

using TrayEvent = std::variant<MenuRequested, RestoreRequested, NoticeEnded, ShellRestarted, MenuEntryChosen>;

}  // namespace kelvarin
