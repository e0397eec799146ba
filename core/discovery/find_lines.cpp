/*
 * Formats the search's outcome as text: one tab-separated line for each TV, or an explanation when
 * there is none.
 */
#include "core/discovery/find_lines.h"

namespace kelvarin::discovery {
namespace {

void AddField(std::string& line, const std::string& text) {
    line += '\t';
    // The placeholder keeps the columns in place: a TV with no model still has its UDN in the
    // fourth column.
    line += text.empty() ? "-" : text;
}

}  // namespace

std::string FoundLine(const FoundTv& tv) {
    std::string line = tv.address;
    if (tv.port) {
        line += ':';
        line += std::to_string(*tv.port);
    }
    AddField(line, tv.name);
    AddField(line, tv.model);
    AddField(line, tv.udn);
    line += '\n';
    return line;
}

std::string NothingFoundText(const SearchSummary& summary) {
    std::string text = "Kelvarin: no TV was found";
    // Having no interface takes precedence over the count of other devices. When interfaces were
    // searched but no description was fetched, neither remark is added.
    if (summary.interfacesSearched == 0) {
        text += " (no network interface to search on)";
    } else if (summary.descriptionsFetched > 0) {
        text += " (";
        text += std::to_string(summary.descriptionsFetched);
        text += summary.descriptionsFetched == 1 ? " other device answered)" : " other devices answered)";
    }
    text +=
        ".\nCheck that the TV is on, that IP control is enabled in its network setup menu, and that this "
        "computer is on the same network as the TV.\n";
    return text;
}

}  // namespace kelvarin::discovery
