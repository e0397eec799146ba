/*
 * Changes the host's sign-in entry for the check box and the command line alike, then reads the
 * entry back into the settings.
 */
#include "core/app/sign_in_entry.h"

namespace kelvarin {
namespace {

constexpr const char* kAutostartFailed =
    "Kelvarin could not change the entry that starts it when you sign in. The entry was left as it was.";
constexpr const char* kAutostartSwitchUnknown = "Use /AUTOSTART=ON or /AUTOSTART=OFF.";
constexpr const char* kErrorTitle = "Kelvarin Error";

}  // namespace

void SignInEntry::ShowState() { settings_.SetStartAtSignIn(entry_.AutostartEnabled()); }

void SignInEntry::BoxClicked(bool ticked) {
    if (!entry_.SetAutostart(ticked)) messages_.ShowFailure(kAutostartFailed, kErrorTitle, BoxIcon::Warning);
    // Runs after a failure too, so a box the user ticked goes back when the entry was not made.
    ShowState();
}

void SignInEntry::ApplySwitch(AutostartSwitch which) {
    // Must return here: the comparison below would take an invalid switch for "off" and change the
    // entry.
    if (which == AutostartSwitch::Invalid) {
        messages_.ShowFailure(kAutostartSwitchUnknown, kErrorTitle, BoxIcon::Warning);
        return;
    }
    BoxClicked(which == AutostartSwitch::On);
}

}  // namespace kelvarin
