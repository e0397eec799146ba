#include <exception>

#include "core/app/frmMain.h"
#include "core/commands/text_to_int16.h"

namespace kelvarin {

void frmMain::SendFixedCommand(const char* command) { SendTVCommand(command); }

void frmMain::mnuTVOff_Click() { SendFixedCommand("POWR0   "); }
void frmMain::mnuMute_Click() { SendFixedCommand("MUTE0   "); }
void frmMain::mnuVolZero_Click() { SendFixedCommand("VOLM000 "); }
void frmMain::mnuTTX_Click() { SendFixedCommand("TEXT1   "); }

void frmMain::mnuChanUp_Click() {
    SendTVCommand(ChanModeDTV ? "DTUP    " : "CHUP    ");
    RequestReopen();
}

void frmMain::mnuChanDown_Click() {
    SendTVCommand(ChanModeDTV ? "DTDW    " : "CHDW    ");
    RequestReopen();
}

void frmMain::ToggleChannelMode() {
    ChanModeDTV = !ChanModeDTV;
    ApplyChannelModeCaption();
    SendTVCommand(ChanModeDTV ? "IDTV    " : "ITVD    ");
    RequestReopen();
}

void frmMain::StepVolume(int16_t step) {
    bool stepped = false;
    try {
        const std::optional<int16_t> current = TextToInt16(SendTVCommand("VOLM????"));
        if (current && *current >= 0 && *current <= 100) {
            int volume = *current + step;
            if (volume > 100) volume = 100;
            if (volume < 0) volume = 0;
            SendTVCommand("VOLM" + ZeroPadded(volume, 3) + " ");
            stepped = true;
        }
    } catch (const std::exception&) {
        stepped = false;
    }
    if (!stepped) {
        ShowNoticeAndWait("Could not retrieve current Volume value from TV.", "Kelvarin :: Error");
        return;
    }
    RequestReopen();
}

}  // namespace kelvarin
