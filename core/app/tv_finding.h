// What finding the TV changes in the settings: the address of the TV the user picked, and the port the TVs
// use unless told otherwise when none is typed yet. Nothing changes when the user cancels. At the first
// start (no Kelvarin.ini) a search runs in the background: a single TV goes into the field, and the window
// says so; several are offered in the Find dialog; none leaves the window as it is. The user still applies.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/settings_model.h"
#include "core/host/dialogs.h"
#include "core/host/settings_window_host.h"
#include "core/host/tv_search_host.h"

namespace kelvarin {

inline constexpr const char* kFindDialogTitle = "Find TV";
inline constexpr const char* kFindSearching = "Looking for TVs on the network...";
inline constexpr const char* kFindPick = "Pick your TV and press OK.";
inline constexpr const char* kFindNothing =
    "No TV was found. Check that the TV is on, that IP control is enabled in its network setup menu, and that "
    "this PC is on the same network as the TV.";

// How long the search for one known TV takes at most.
inline constexpr uint32_t kTvSearchMs = 2000;

// A search with the port the settings name (the TVs' usual one when that is not a port), for the TV with
// `udn` (for at most kTvSearchMs), or for every TV (as the Find dialog searches).
TvSearchRequest SearchRequest(const std::string& port, const std::string& udn = "");

// A TV's line in the Find dialog: its name, its model and its address (the name may be unknown).
std::string FoundTvLine(const std::string& name, const std::string& model, const std::string& address);
// The settings window's line once the first start's search found one TV.
std::string FoundOneTvText(const std::string& address);

class TvFinding {
public:
    // Runs when a TV from a listing went into the address field.
    using Picked = std::function<void(const TvListing& tv)>;

    TvFinding(Dialogs& dialogs, SettingsWindowHost& window, TvSearchHost& search, SettingsModel& settings,
              Picked picked)
        : dialogs_(dialogs), window_(window), search_(search), settings_(settings), picked_(std::move(picked)) {}

    // The "Find TV..." button: the host's dialog, then the settings window's fields.
    void FindClicked();
    // The settings window is shown at the start: without Kelvarin.ini, the background search begins.
    void WindowShownAtStart();
    void SearchEnded(const std::vector<TvListing>& found);
    // The user changed the address: the window's line about the TV found no longer holds.
    void AddressEdited();

private:
    void Pick(const std::vector<TvListing>& listed);
    void Fill(const TvListing& tv);
    [[nodiscard]] TvSearchRequest Request() const;

    Dialogs& dialogs_;
    SettingsWindowHost& window_;
    TvSearchHost& search_;
    SettingsModel& settings_;
    Picked picked_;
    bool firstStartSearch_ = false;
    bool lineShown_ = false;
};

}  // namespace kelvarin
