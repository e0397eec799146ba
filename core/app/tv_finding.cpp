/*
 * Runs the two ways to find a TV, the button's dialog and the first start's background search, and
 * brings both together in Fill, which sets the fields and tells the owner. One flag says whether a
 * search's end still matters here, the other whether the window's line about a found TV is
 * showing.
 */
#include "core/app/tv_finding.h"

#include <optional>
#include <string>

#include "core/link/frame.h"

namespace kelvarin {

TvSearchRequest SearchRequest(const std::string& port, const std::string& udn) {
    const std::optional<uint16_t> parsed = ParsePort(port);
    TvSearchRequest request;
    // The default must itself parse as a port, since its result is used unchecked.
    request.controlPort = parsed ? *parsed : *ParsePort(kDefaultPort);
    request.udn = udn;
    if (!udn.empty()) request.limitMs = kTvSearchMs;
    return request;
}

std::string FoundTvLine(const std::string& name, const std::string& model, const std::string& address) {
    // Name "Den" and model "X1" give "Den (X1) at " before the address; a model alone takes the
    // name's place, and with neither only the address remains.
    std::string line = name.empty() ? model : name;
    if (!name.empty() && !model.empty()) line += " (" + model + ")";
    if (!line.empty()) line += " at ";
    return line + address;
}

std::string FoundOneTvText(const std::string& address) {
    return "Kelvarin found your TV at " + address + ". Press Apply to use it.";
}

void TvFinding::FindClicked() {
    // The user looks for the TV themselves: what the first start's search finds no longer matters.
    firstStartSearch_ = false;
    Pick({});
}

void TvFinding::WindowShownAtStart() {
    if (settings_.FileFound()) return;
    firstStartSearch_ = true;
    search_.StartTvSearch(Request());
}

void TvFinding::SearchEnded(const std::vector<TvListing>& found) {
    if (!firstStartSearch_) return;
    // Cleared before Pick can open the dialog, so another search ending meanwhile is ignored here.
    firstStartSearch_ = false;
    // What the user typed meanwhile is theirs.
    if (!settings_.Address().empty() || found.empty()) return;
    if (found.size() > 1) {
        Pick(found);
        return;
    }
    Fill(found.front());
    window_.ShowText(Control::FindStatus, FoundOneTvText(found.front().address));
    // Comes after Fill, which clears this line and its flag.
    lineShown_ = true;
}

void TvFinding::AddressEdited() {
    if (!lineShown_) return;
    lineShown_ = false;
    window_.ShowText(Control::FindStatus, "");
}

void TvFinding::Pick(const std::vector<TvListing>& listed) {
    const std::optional<TvListing> tv = dialogs_.FindTvDialog(Request(), listed);
    if (tv) Fill(*tv);
}

void TvFinding::Fill(const TvListing& tv) {
    AddressEdited();
    settings_.SetAddress(tv.address);
    // A port already typed is kept.
    if (settings_.Port().empty()) settings_.SetPort(kDefaultPort);
    // Called last, when the fields already hold the TV; the callback must not be empty.
    picked_(tv);
}

TvSearchRequest TvFinding::Request() const { return SearchRequest(settings_.Port()); }

}  // namespace kelvarin
