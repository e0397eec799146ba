/*
 * Turns a tray event into one short line by testing the variant's kinds in turn, so that tests can
 * compare plain strings. A right-button request at 700,1060 reads "right menu at 700,1060".
 */
#include "tests/support/tray_event_text.h"

#include <variant>

namespace kelvarin::testing {

std::string TrayEventText(const TrayEvent& event) {
    if (const auto* request = std::get_if<MenuRequested>(&event)) {
        return std::string(request->button == MouseButton::Left ? "left" : "right") + " menu at " +
               std::to_string(request->where.x) + "," + std::to_string(request->where.y);
    }
    if (std::holds_alternative<RestoreRequested>(event)) return "restore";
    if (const auto* ended = std::get_if<NoticeEnded>(&event)) {
        switch (ended->how) {
            case NoticeEndReason::Clicked:
                return "notice clicked";
            case NoticeEndReason::Dismissed:
                return "notice dismissed";
            case NoticeEndReason::TimedOut:
                return "notice timed out";
            case NoticeEndReason::Replaced:
                return "notice replaced";
        }
        // Reached only by a reason outside the four named values.
        return "notice ?";
    }
    if (std::holds_alternative<ShellRestarted>(event)) return "shell restarted";
    // The chosen entry is the one kind left, shown by its number; std::get would throw for any
    // other kind.
    return "entry " + std::to_string(static_cast<int>(std::get<MenuEntryChosen>(event).id));
}

}  // namespace kelvarin::testing
