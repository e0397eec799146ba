// What Windows' power and session messages say of the PC, as the core's PcEvent: WM_POWERBROADCAST's
// suspend and resume, the console display's state (PBT_POWERSETTINGCHANGE), which on a PC with Modern Standby
// is its sleep and wake as well, and WM_WTSSESSION_CHANGE's lock and unlock.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// GUID_CONSOLE_DISPLAY_STATE: its data one DWORD, 0 off, 1 on, 2 dimmed.
inline constexpr GUID kConsoleDisplayState{
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// Whether the PC waits for the core once it has heard the event: a sleep or a shutdown.
inline bool StopsThePc(PcEvent event) { return event == PcEvent::Sleeping || event == PcEvent::ShuttingDown; }

// The PC sleeps in Modern Standby (S0 low-power idle, the capabilities' AoAc): there Windows sends no
// PBT_APMSUSPEND as it goes to sleep, and the display's turning off is what tells it.
bool HasModernStandby(const SYSTEM_POWER_CAPABILITIES& capabilities);

// The lock and unlock of this session; other session changes say nothing here.
std::optional<PcEvent> SessionChangeEvent(WPARAM change);

// What one message tells, in the order to be told: a sleep or wake, and the screen's turn.
class PcEvents {
public:
    void Add(PcEvent event) { events_[count_++] = event; }
    [[nodiscard]] const PcEvent* begin() const { return events_.data(); }
    [[nodiscard]] const PcEvent* end() const { return events_.data() + count_; }

private:
    std::array<PcEvent, 2> events_{};
    std::size_t count_ = 0;
};

// WM_POWERBROADCAST over time, told as far as the watch asks: each thing its messages tell is told once.
class PowerBroadcasts {
public:
    explicit PowerBroadcasts(bool modernStandby) : modernStandby_(modernStandby) {}

    // Sleeping at PBT_APMSUSPEND; Woke at the first of PBT_APMRESUMEAUTOMATIC and PBT_APMRESUMESUSPEND after it
    // (both come when the user wakes the PC); ScreenOff and ScreenOn as the console display turns off and on
    // again, a dimmed display being neither. With Modern Standby the display's off is also Sleeping and its on
    // after it Woke, told first; a PBT_APMSUSPEND that follows (Windows may send it later, or hibernate) is the
    // same sleep.
    PcEvents Heard(WPARAM event, LPARAM data, const PcWatch& watch);
    // The display's state is heard afresh from its next notification on.
    void ForgetScreen() { screenOff_ = false; }

private:
    enum class Pc { Unknown, Asleep, Awake };

    void Sleeps(const PcWatch& watch, PcEvents& told);
    void Wakes(const PcWatch& watch, PcEvents& told);
    PcEvents DisplayState(const POWERBROADCAST_SETTING& setting, const PcWatch& watch);

    bool modernStandby_;
    Pc pc_ = Pc::Unknown;     // a resume whose suspend was not heard still tells Woke
    bool screenOff_ = false;  // the display's off heard, its on not yet
};

}  // namespace kelvarin::win32
