#include "platform/win32/pc_power_messages.h"

#include <cstring>

namespace kelvarin::win32 {

bool HasModernStandby(const SYSTEM_POWER_CAPABILITIES& capabilities) {
    // AoAc comes third after FastSystemS4; older headers (mingw-w64's) still call those bytes spare.
    unsigned char bytes[sizeof capabilities];
    std::memcpy(bytes, &capabilities, sizeof bytes);
    return bytes[offsetof(SYSTEM_POWER_CAPABILITIES, FastSystemS4) + 3] != 0;
}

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

PcEvents PowerBroadcasts::Heard(WPARAM event, LPARAM data, const PcWatch& watch) {
    PcEvents told;
    switch (event) {
        case PBT_APMSUSPEND:
            Sleeps(watch, told);
            return told;
        case PBT_APMRESUMEAUTOMATIC:
        case PBT_APMRESUMESUSPEND:
            Wakes(watch, told);
            return told;
        case PBT_POWERSETTINGCHANGE:
            if (data == 0) return told;
            return DisplayState(*reinterpret_cast<const POWERBROADCAST_SETTING*>(data), watch);
        default:
            return told;
    }
}

void PowerBroadcasts::Sleeps(const PcWatch& watch, PcEvents& told) {
    if (pc_ == Pc::Asleep) return;
    pc_ = Pc::Asleep;
    if (watch.sleep) told.Add(PcEvent::Sleeping);
}

void PowerBroadcasts::Wakes(const PcWatch& watch, PcEvents& told) {
    if (pc_ == Pc::Awake) return;
    pc_ = Pc::Awake;
    if (watch.sleep) told.Add(PcEvent::Woke);
}

PcEvents PowerBroadcasts::DisplayState(const POWERBROADCAST_SETTING& setting, const PcWatch& watch) {
    PcEvents told;
    if (!IsEqualGUID(setting.PowerSetting, kConsoleDisplayState) || setting.DataLength < sizeof(DWORD)) {
        return told;
    }
    DWORD state = 0;
    CopyMemory(&state, setting.Data, sizeof state);
    // Registering reports the state at hand, most often "on": only a turn on after an off is told.
    if (state == 0 && !screenOff_) {
        screenOff_ = true;
        // The sleep first: a screen's turn-off after it is the same TV-off, where a sleep after a screen's
        // would have the core send its own.
        if (modernStandby_) Sleeps(watch, told);
        if (watch.screen) told.Add(PcEvent::ScreenOff);
    } else if (state == 1 && screenOff_) {
        screenOff_ = false;
        if (modernStandby_) Wakes(watch, told);
        if (watch.screen) told.Add(PcEvent::ScreenOn);
    }
    return told;
}

}  // namespace kelvarin::win32
