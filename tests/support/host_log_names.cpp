/*
 * Turns window states, timers, notices' ends, places, tray events and menu entries into the short
 * texts a log line is made of. Describe is where they meet: it picks a wording by the event's type
 * and leaves the place, the reason or the entry to PlaceText, ReasonName or EntryName. Nothing
 * here keeps state, so the same value reads the same, which lets a test compare whole lines.
 */
#include "tests/support/host_log_names.h"

#include <type_traits>
#include <variant>

namespace kelvarin::testing {

const char* StateName(WindowState state) {
    switch (state) {
        case WindowState::Normal:
            return "normal";
        case WindowState::Minimized:
            return "minimized";
        case WindowState::Maximized:
            return "maximized";
    }
    // Reached only by a value that matches no case above; without a default the compiler can warn
    // about an enumerator left out.
    return "?";
}

const char* TimerName(TimerId id) {
    switch (id) {
        case TimerId::ReopenMenu:
            return "ReopenMenu";
        case TimerId::Exchange:
            return "Exchange";
        case TimerId::NoticePass:
            return "NoticePass";
        case TimerId::ChannelDigits:
            return "ChannelDigits";
        case TimerId::WakeWait:
            return "WakeWait";
        case TimerId::Search:
            return "Search";
        case TimerId::PcHold:
            return "PcHold";
        case TimerId::PcFollow:
            return "PcFollow";
    }
    return "?";
}

const char* ReasonName(NoticeEndReason how) {
    switch (how) {
        case NoticeEndReason::Clicked:
            return "clicked";
        case NoticeEndReason::Dismissed:
            return "dismissed";
        case NoticeEndReason::TimedOut:
            return "timed out";
        case NoticeEndReason::Replaced:
            return "replaced";
    }
    return "?";
}

std::string PlaceText(const std::optional<Point>& place) {
    // A place of x 10 and y 20 reads "10,20".
    return place ? std::to_string(place->x) + "," + std::to_string(place->y) : std::string("an unknown place");
}

std::string Describe(const TrayEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            // The choice has to be made at compile time: each branch reads members that the other
            // event types need not have.
            if constexpr (std::is_same_v<E, MenuRequested>) {
                return std::string("menu requested ") + (e.button == MouseButton::Left ? "left " : "right ") +
                       PlaceText(e.where);
            } else if constexpr (std::is_same_v<E, RestoreRequested>) {
                return "restore requested";
            } else if constexpr (std::is_same_v<E, NoticeEnded>) {
                return std::string("notice ended ") + ReasonName(e.how);
            } else if constexpr (std::is_same_v<E, ShellRestarted>) {
                return "shell restarted";
            } else {
                // Takes whatever type is left, so an event added without `id` and `source` fails
                // to compile here.
                return "chose " + EntryName(e.id) +
                       (e.source == MenuSource::ProgramPopup ? " from popup" : " from tray");
            }
        },
        event);
}

std::string EntryName(MenuEntryId id) {
    const MenuTableEntry* entry = FindMenuEntry(id);
    // An id of 7 that the table lacks reads "#7".
    return entry != nullptr ? entry->caption : "#" + std::to_string(static_cast<unsigned>(id));
}

std::string ChannelModeLine(const std::vector<MenuLine>& lines) {
    for (const MenuLine& line : lines) {
        // The first match wins, with the caption these lines carry, not the table's.
        if (line.id == MenuEntryId::ChannelModeStatus) return line.caption;
    }
    return "none";
}

}  // namespace kelvarin::testing
