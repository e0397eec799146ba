/*
 * Builds the text for the outcome of a search: a tab-separated line for a TV, or an explanation
 * when there was none.
 */
#include "platform/qt_find/find_lines.h"

namespace kelvarin::qt {
namespace {

// An empty field becomes a dash, so a line keeps its four columns and can be split at the tabs.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

std::string FoundLine(const discovery::FoundTv& tv) {
    std::string address = tv.address;
    if (tv.port) address += ":" + std::to_string(*tv.port);
    return address + "\t" + OrDash(tv.name) + "\t" + OrDash(tv.model) + "\t" + OrDash(tv.udn) + "\n";
}

std::string NothingFoundText(const discovery::SearchSummary& summary) {
    std::string text = "Kelvarin: no TV was found";
    // Having no interface explains everything, so it is told first. Otherwise one answer gives "(1
    // other device answered)", three give "(3 other devices answered)", and none adds nothing.
    if (summary.interfacesSearched == 0) {
        text += " (no network interface to search on)";
    } else if (summary.descriptionsFetched > 0) {
        text += " (" + std::to_string(summary.descriptionsFetched) + " other device" +
                (summary.descriptionsFetched == 1 ? "" : "s") + " answered)";
    }
    return text +
           ".\nCheck that the TV is on, that IP control is enabled in its network setup menu, and that this "
           "computer is on the same network as the TV.\n";
}

}  // namespace kelvarin::qt
