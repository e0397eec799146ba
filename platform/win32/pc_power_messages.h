// What Windows' power and session messages say of the PC, as the core's PcEvent: WM_POWERBROADCAST's
// suspend and resume, the console display's state (PBT_POWERSETTINGCHANGE, which is what arrives on machines
// with Modern Standby) and WM_WTSSESSION_CHANGE's lock and unlock.
#pragma once

#include <optional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// GUID_CONSOLE_DISPLAY_STATE: its data one DWORD, 0 off, 1 on, 2 dimmed.
inline constexpr GUID kConsoleDisplayState{
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// Whether the PC waits for the core once it has heard the event: a sleep or a shutdown.
inline bool StopsThePc(PcEvent event) { return event == PcEvent::Sleeping || event == PcEvent::ShuttingDown; }

// The lock and unlock of this session; other session changes say nothing here.
std::optional<PcEvent> SessionChangeEvent(WPARAM change);

// WM_POWERBROADCAST over time: each pair of its messages that tells one thing is told once.
class PowerBroadcasts {
public:
    // Sleeping at PBT_APMSUSPEND; Woke at the first of PBT_APMRESUMEAUTOMATIC and PBT_APMRESUMESUSPEND after it
    // (both come when the user wakes the PC); ScreenOff and ScreenOn as the console display turns off and on
    // again, a dimmed display being neither.
    std::optional<PcEvent> Heard(WPARAM event, LPARAM data);
    // The display's state is heard afresh from its next notification on.
    void ForgetScreen() { screenOff_ = false; }

private:
    std::optional<PcEvent> DisplayState(const POWERBROADCAST_SETTING& setting);

    bool woke_ = false;       // since the last PBT_APMSUSPEND
    bool screenOff_ = false;  // ScreenOff told, ScreenOn not yet
};

}  // namespace kelvarin::win32
