#include "platform/win32/pc_power_messages.h"

namespace kelvarin::win32 {

std::optional<PcEvent> SessionChangeEvent(WPARAM change) {
    switch (change) {
        case WTS_SESSION_LOCK:
            return PcEvent::Locked;
        case WTS_SESSION_UNLOCK:
            return PcEvent::Unlocked;
        default:
            return std::nullopt;
    }
}

std::optional<PcEvent> PowerBroadcasts::Heard(WPARAM event, LPARAM data) {
    switch (event) {
        case PBT_APMSUSPEND:
            woke_ = false;
            return PcEvent::Sleeping;
        case PBT_APMRESUMEAUTOMATIC:
        case PBT_APMRESUMESUSPEND:
            if (woke_) return std::nullopt;
            woke_ = true;
            return PcEvent::Woke;
        case PBT_POWERSETTINGCHANGE:
            if (data == 0) return std::nullopt;
            return DisplayState(*reinterpret_cast<const POWERBROADCAST_SETTING*>(data));
        default:
            return std::nullopt;
    }
}

std::optional<PcEvent> PowerBroadcasts::DisplayState(const POWERBROADCAST_SETTING& setting) {
    if (!IsEqualGUID(setting.PowerSetting, kConsoleDisplayState) || setting.DataLength < sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD state = 0;
    CopyMemory(&state, setting.Data, sizeof state);
    // Registering reports the state at hand, most often "on": only a turn on after an off is told.
    if (state == 0 && !screenOff_) {
        screenOff_ = true;
        return PcEvent::ScreenOff;
    }
    if (state == 1 && screenOff_) {
        screenOff_ = false;
        return PcEvent::ScreenOn;
    }
    return std::nullopt;
}

}  // namespace kelvarin::win32
