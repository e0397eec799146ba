// The entry that starts the program at sign-in. It lives with the host (the Run key, an XDG autostart
// file), not in Kelvarin.ini: the check box always shows what the host really has.
#include "core/app/command_line.h"
#include "core/app/frmMain.h"

namespace kelvarin {
namespace {

constexpr const char* kAutostartFailed =
    "Kelvarin could not change the entry that starts it when you sign in. The entry was left as it was.";
constexpr const char* kAutostartSwitchUnknown = "Use /AUTOSTART=ON or /AUTOSTART=OFF.";
constexpr const char* kErrorTitle = "Kelvarin Error";

}  // namespace

void frmMain::ShowAutostartState() {
    chkAutostart = host_.AutostartEnabled();
    host_.ControlChanged(ControlId::chkAutostart);
}

void frmMain::chkAutostart_Click(bool ticked) {
    if (!host_.SetAutostart(ticked)) ShowMessage(kAutostartFailed, kErrorTitle, BoxIcon::Warning);
    ShowAutostartState();
}

void frmMain::ApplyAutostartSwitch(AutostartSwitch which) {
    if (which == AutostartSwitch::Invalid) {
        ShowMessage(kAutostartSwitchUnknown, kErrorTitle, BoxIcon::Warning);
        return;
    }
    chkAutostart_Click(which == AutostartSwitch::On);
}

}  // namespace kelvarin
