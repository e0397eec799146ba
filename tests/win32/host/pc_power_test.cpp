// What the host hears of the PC on Windows, under Wine: the power and session messages as Windows hands them to
// the program's window (the display's state with its POWERBROADCAST_SETTING in the program's own memory), the
// input's idle time, and a sleep or shutdown held inside its message while the core's loop is served and the
// user's messages wait.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/pc_power_win32.h"
#include "platform/win32_find/window_loop.h"
#include "tests/win32/host/message_pump.h"

namespace kelvarin::win32 {
namespace {

// Checks the rules for power, session and idle news first on their own, then inside a live window.
// PowerBroadcasts, HasModernStandby, SessionChangeEvent and IdleTracker are called directly with
// made-up values. The Watching fixture instead sends window messages to a PcPowerWatch and writes
// events, timer, posted messages and the return of each Send into one log. The order of that log
// is the proof: what stands before "returned" ran while the message was still being handled, what
// stands after it had to wait.
std::string Name(PcEvent event) {
    switch (event) {
        case PcEvent::Sleeping:
            return "Sleeping";
        case PcEvent::Woke:
            return "Woke";
        case PcEvent::ShuttingDown:
            return "ShuttingDown";
        case PcEvent::Locked:
            return "Locked";
        case PcEvent::Unlocked:
            return "Unlocked";
        case PcEvent::ScreenOff:
            return "ScreenOff";
        case PcEvent::ScreenOn:
            return "ScreenOn";
        case PcEvent::Idle:
            return "Idle";
        case PcEvent::InputAgain:
            return "InputAgain";
    }
    // Reached by a value outside the enumeration; the cases above return for themselves.
    return "?";
}

// One message's events joined by '+', "-" for none.
std::string Names(const PcEvents& events) {
    std::string names;
    for (const PcEvent event : events) {
        if (!names.empty()) names += '+';
        names += Name(event);
    }
    // The dash keeps one word per message, so an expected line such as "Sleeping Woke -" shows
    // which message was silent.
    return names.empty() ? "-" : names;
}

// PBT_POWERSETTINGCHANGE's data as Windows lays it out: the setting, its length, then the value.
struct DisplaySetting {
    explicit DisplaySetting(DWORD state, const GUID& setting = kConsoleDisplayState, DWORD length = sizeof(DWORD)) {
        POWERBROADCAST_SETTING head{};
        head.PowerSetting = setting;
        head.DataLength = length;
        std::memcpy(bytes, &head, sizeof head);
        // Has to follow the copy of the head, which covers these bytes too: Data begins at offset
        // 20, while the structure is padded to 24. The state is written whole even for a short
        // `length`; just DataLength then says otherwise.
        std::memcpy(bytes + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
    }
    // Points into this object, which must therefore live until the message has been handled.
    [[nodiscard]] LPARAM Param() { return reinterpret_cast<LPARAM>(bytes); }
    // Aligned because the receiver reads the bytes as a POWERBROADCAST_SETTING; the extra DWORD
    // leaves room for a value that starts at Data.
    alignas(POWERBROADCAST_SETTING) unsigned char bytes[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)]{};
};

// Any setting that is not kConsoleDisplayState will do: its value 0 must not be taken for the
// display going off.
constexpr GUID kOtherSetting{0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}};

TEST(PowerBroadcasts, EachThingTheMessagesTellIsToldOnceAsFarAsTheWatchAsks) {
    enum Kind { Power, Display, ShortDisplay, Other };
    struct Message {
        Kind kind;
        DWORD value;  // the event, or the display's state
    };
    constexpr PcWatch kBoth{.sleep = true, .screen = true, .holdSleep = true};
    constexpr PcWatch kSleep{.sleep = true, .holdSleep = true};
    constexpr PcWatch kScreen{.screen = true};
    // `told` has one word per message. In "- ScreenOff - - ScreenOn -" the states are 1, 0, 0, 2,
    // 1, 1: the first 1 is no change worth telling, the second 0 repeats the first, 2 (dimmed) is
    // neither off nor on, and the next 1 ends the off. With Modern Standby the display's 0 may
    // already have told the sleep, so a suspend after it gives "-", and whichever wake sign comes
    // first tells Woke.
    const struct {
        const char* what;
        bool modernStandby;
        PcWatch watch;
        std::vector<Message> messages;
        const char* told;
    } cases[] = {
        {"a sleep the user wakes from: both resumes come",
         false,
         kBoth,
         {{Power, PBT_APMSUSPEND}, {Power, PBT_APMRESUMEAUTOMATIC}, {Power, PBT_APMRESUMESUSPEND}},
         "Sleeping Woke -"},
        {"a wake by a timer: the automatic resume alone",
         false,
         kBoth,
         {{Power, PBT_APMSUSPEND}, {Power, PBT_APMRESUMEAUTOMATIC}},
         "Sleeping Woke"},
        {"two sleeps, the resumes in either order",
         false,
         kBoth,
         {{Power, PBT_APMSUSPEND},
          {Power, PBT_APMRESUMESUSPEND},
          {Power, PBT_APMRESUMEAUTOMATIC},
          {Power, PBT_APMSUSPEND},
          {Power, PBT_APMRESUMEAUTOMATIC},
          {Power, PBT_APMRESUMESUSPEND}},
         "Sleeping Woke - Sleeping Woke -"},
        {"a resume whose suspend was not heard",
         false,
         kBoth,
         {{Power, PBT_APMRESUMESUSPEND}, {Power, PBT_APMRESUMEAUTOMATIC}},
         "Woke -"},
        {"the battery's and the power source's news",
         false,
         kBoth,
         {{Power, PBT_APMPOWERSTATUSCHANGE}, {Power, PBT_APMQUERYSUSPEND}},
         "- -"},
        {"the display's state at registration, then off, dimmed, on",
         false,
         kBoth,
         {{Display, 1}, {Display, 0}, {Display, 0}, {Display, 2}, {Display, 1}, {Display, 1}},
         "- ScreenOff - - ScreenOn -"},
        {"dimmed, then on: it never was off", false, kBoth, {{Display, 2}, {Display, 1}}, "- -"},
        {"off at registration", false, kBoth, {{Display, 0}, {Display, 1}}, "ScreenOff ScreenOn"},
        {"another setting, or a value too short to hold the state",
         true,
         kBoth,
         {{Other, 0}, {ShortDisplay, 0}},
         "- -"},
        {"the sleep alone asked: the display says nothing of it without Modern Standby",
         false,
         kSleep,
         {{Display, 1},
          {Display, 0},
          {Display, 2},
          {Display, 1},
          {Power, PBT_APMSUSPEND},
          {Display, 0},
          {Power, PBT_APMRESUMEAUTOMATIC},
          {Display, 1}},
         "- - - - Sleeping - Woke -"},
        {"the sleep alone asked, with Modern Standby: the display's off is the sleep, its on the wake",
         true,
         kSleep,
         {{Display, 1}, {Display, 2}, {Display, 0}, {Display, 0}, {Display, 2}, {Display, 1}, {Display, 1}},
         "- - Sleeping - - Woke -"},
        {"both asked, with Modern Standby: the sleep told before the screen's turn",
         true,
         kBoth,
         {{Display, 1}, {Display, 0}, {Display, 1}},
         "- Sleeping+ScreenOff Woke+ScreenOn"},
        {"the screen alone asked, with Modern Standby: as without it",
         true,
         kScreen,
         {{Display, 1}, {Display, 0}, {Display, 1}},
         "- ScreenOff ScreenOn"},
        {"nothing asked, with Modern Standby", true, {}, {{Display, 1}, {Display, 0}, {Display, 1}}, "- - -"},
        {"with Modern Standby, the suspend after the display's off, then a resume from hibernation",
         true,
         kBoth,
         {{Display, 0},
          {Power, PBT_APMSUSPEND},
          {Power, PBT_APMRESUMEAUTOMATIC},
          {Display, 1},
          {Power, PBT_APMRESUMESUSPEND}},
         "Sleeping+ScreenOff - Woke ScreenOn -"},
        {"with Modern Standby, a suspend before the display's off",
         true,
         kSleep,
         {{Power, PBT_APMSUSPEND}, {Display, 0}, {Power, PBT_APMRESUMEAUTOMATIC}, {Display, 1}},
         "Sleeping - Woke -"},
        {"with Modern Standby, two sleeps of the display's",
         true,
         kSleep,
         {{Display, 0}, {Display, 1}, {Display, 0}, {Display, 1}},
         "Sleeping Woke Sleeping Woke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new one for each case, because it remembers the sleep and the display's state between
        // messages; "off at registration" counts on nothing having been heard before.
        PowerBroadcasts broadcasts(c.modernStandby);
        std::string told;
        for (const Message& m : c.messages) {
            if (!told.empty()) told += ' ';
            if (m.kind == Power) {
                told += Names(broadcasts.Heard(m.value, 0, c.watch));
                continue;
            }
            // A DataLength of 2 is less than the DWORD the state needs. Both odd kinds carry the
            // value 0 under a watch for sleep and screen, so if either were accepted the line
            // would read "Sleeping+ScreenOff" in place of a dash.
            DisplaySetting setting(m.value, m.kind == Other ? kOtherSetting : kConsoleDisplayState,
                                   m.kind == ShortDisplay ? 2 : sizeof(DWORD));
            told += Names(broadcasts.Heard(PBT_POWERSETTINGCHANGE, setting.Param(), c.watch));
        }
        EXPECT_EQ(told, c.told);
    }
}

TEST(HasModernStandby, TheAoAcByteOfTheCapabilities) {
    // Its place as the system lays the capabilities out: 0x14 in 0x4c bytes.
    static_assert(sizeof(SYSTEM_POWER_CAPABILITIES) == 0x4c);
    // The bytes at 0x13 and 0x15 are the direct neighbours of 0x14, so a reading one place off
    // fails in either direction.
    const struct {
        const char* what;
        std::size_t byteSet;
        bool modernStandby;
    } cases[] = {
        {"AoAc", 0x14, true},          {"FastSystemS4", 0x11, false}, {"WakeAlarmPresent", 0x13, false},
        {"DiskSpinDown", 0x15, false}, {"SystemS3", 0x05, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set by offset and copied in, not by the member's name, so that the test pins the place
        // in memory as well as the member.
        unsigned char bytes[sizeof(SYSTEM_POWER_CAPABILITIES)]{};
        bytes[c.byteSet] = 1;
        SYSTEM_POWER_CAPABILITIES capabilities{};
        std::memcpy(&capabilities, bytes, sizeof bytes);
        EXPECT_EQ(HasModernStandby(capabilities), c.modernStandby);
    }
}

TEST(SessionChangeEvent, TheLockAndUnlockAlone) {
    EXPECT_EQ(SessionChangeEvent(WTS_SESSION_LOCK), PcEvent::Locked);
    EXPECT_EQ(SessionChangeEvent(WTS_SESSION_UNLOCK), PcEvent::Unlocked);
    // Other session changes arrive by the same message and must yield no event, not a wrong one.
    for (const WPARAM change : {WTS_SESSION_LOGON, WTS_SESSION_LOGOFF, WTS_CONSOLE_CONNECT, WTS_REMOTE_CONNECT}) {
        SCOPED_TRACE(change);
        EXPECT_EQ(SessionChangeEvent(change), std::nullopt);
    }
}

TEST(IdleTracker, IdleOnceTheMinutesPassThenInputAgain) {
    constexpr uint32_t kMinute = 60000;
    // The rows run through one tracker in order, and each depends on the state the row before
    // left. Second row: now 61000, last input 30000, so 31000 ms have passed and 120000 - 31000 =
    // 89000 remain. Third row: 150000 - 30000 is exactly 120000, which already counts as idle.
    const struct {
        const char* what;
        uint32_t now;
        uint32_t lastInput;
        std::optional<PcEvent> told;
        uint32_t nextLookMs;
    } looks[] = {
        {"just after input: the next look when the minutes would be up", 1000, 1000, std::nullopt, 2 * kMinute},
        {"input meanwhile: later again", 1000 + kMinute, 30000, std::nullopt, 2 * kMinute - (kMinute - 29000)},
        {"the minutes up without input", 30000 + 2 * kMinute, 30000, PcEvent::Idle, kIdleLookMs},
        {"still none: looked at every second, told nothing", 40000 + 2 * kMinute, 30000, std::nullopt, kIdleLookMs},
        {"input", 41000 + 2 * kMinute, 40500 + 2 * kMinute, PcEvent::InputAgain, 2 * kMinute - 500},
        {"idle again", 40500 + 4 * kMinute, 40500 + 2 * kMinute, PcEvent::Idle, kIdleLookMs},
        // GetTickCount wraps after 49.7 days.
        {"input across the tick count's wrap", 200, 0xFFFFFF00U, PcEvent::InputAgain, 2 * kMinute - 456},
        {"idle across the wrap", 2 * kMinute - 256, 0xFFFFFF00U, PcEvent::Idle, kIdleLookMs},
    };
    IdleTracker tracker(2);
    for (const auto& look : looks) {
        SCOPED_TRACE(look.what);
        const IdleTracker::Look got = tracker.At(look.now, look.lastInput);
        EXPECT_EQ(got.event, look.told);
        EXPECT_EQ(got.nextLookMs, look.nextLookMs);
    }
}

constexpr UINT kUserMessage = WM_APP + 5;
// Given to the PcPowerWatch as the one message of the user window that a hold still dispatches;
// kUserMessage needs a different number to be told apart from it.
constexpr UINT kWake = WM_APP + 3;
constexpr const char* kUserWindowClass = "KelvarinPowerTestUser";

LRESULT CALLBACK UserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null while CreateWindowExA runs, since the window gets messages before MakeUserWindow has
    // stored the log; hence the checks below.
    auto* log = reinterpret_cast<std::vector<std::string>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (log != nullptr && message == kUserMessage) log->push_back("user's message");
    if (log != nullptr && message == kWake) log->push_back("wake");
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of the user's, whose messages land in the log; it stands in for the host's event window too, whose
// wake message is the App's.
HWND MakeUserWindow(std::vector<std::string>* log) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = UserWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kUserWindowClass;
    // Runs for every test; once the class exists the call fails, and the window is made from the
    // class already registered.
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, kUserWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
    return window;
}

using Log = std::vector<std::string>;

// The power window with what it tells recorded, in order with the core's loop and the user's window.
class Watching : public ::testing::Test {
protected:
    explicit Watching(bool modernStandby = false) : modernStandby_(modernStandby) {}
    // The window keeps a pointer to `log`, so it goes before the fixture's members do.
    void TearDown() override { DestroyWindow(user); }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        const LRESULT result = SendMessageA(power.Window(), message, wParam, lParam);
        // Marks the moment the window procedure gave its answer; entries before it were made
        // during the message.
        log.push_back("returned");
        return result;
    }

    // The user's messages that waited, dispatched.
    void Pump() {
        // The condition never holds, so this dispatches for the full 100 ms, and the false it
        // returns is expected.
        PumpUntil([] { return false; }, 100);
    }

    // The order of the members matters: `user` takes the address of `log`, and `power` takes the
    // windows of `loop` and `user` and the value of `modernStandby_`. Destruction runs the other
    // way, `power` first.
    Log log;
    // False stands for an App that turns the event down; nothing is then posted and no timer
    // started.
    bool appHears = true;
    // The core lets go on its timer, as at the TV's answer; 0: never.
    uint32_t letGoAfterMs = 100;
    WindowLoop loop{{.timerFired =
                         [this](TimerId /*id*/) {
                             // Names `power`, which is declared further down; that works because
                             // the timer is started from `heard`, when the whole fixture exists.
                             log.push_back("let go");
                             power.LetGo();
                         },
                     .socketReady = [](tcp::SocketHandle /*socket*/) {}}};
    HWND user = MakeUserWindow(&log);
    const bool modernStandby_;
    PcPowerWatch power{{.instance = GetModuleHandleA(nullptr),
                        .mainWindow = user,
                        .loop = {static_cast<HWND>(loop.Window()), user, kWake},
                        .heard =
                            [this](PcEvent event) {
                                // Logged before the refusal, so the log shows that the event was
                                // offered even when the App does not take it.
                                log.push_back(Name(event));
                                if (!appHears) return false;
                                if (StopsThePc(event)) {
                                    // What the user does meanwhile waits; the App's own wake does not.
                                    PostMessageA(user, kUserMessage, 0, 0);
                                    PostMessageA(user, kWake, 0, 0);
                                    // Started before `heard` returns, so the timer is already
                                    // running when the hold begins to serve the loop.
                                    if (letGoAfterMs != 0) loop.StartTimer(TimerId::PcHold, letGoAfterMs);
                                }
                                return true;
                            },
                        .sessionEnded = [this] { log.push_back("ended"); },
                        .modernStandby = modernStandby_}};
};

// Watch is never called here. Five messages leave just "returned", and the end of the session is
// reported all the same, since the program has to finish whatever was asked.
TEST_F(Watching, NothingAskedNothingToldButTheEnd) {
    DisplaySetting off(0);
    Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, off.Param());
    Send(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, 0), TRUE);
    Send(WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(log, Log({"returned", "returned", "returned", "returned", "returned", "ended", "returned"}));
}

TEST_F(Watching, TheBroadcastReachesTheHiddenWindow) {
    power.Watch({.sleep = true});
    // A broadcast goes to top-level windows and passes message-only ones by, so this fails if the
    // power window is made message-only. It does not go through Send, hence no "returned" in the
    // log.
    SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT_EQ(log, Log({"Woke"}));
}

TEST_F(Watching, ASleepHeldUntilTheCoreLetsGoServesTheLoopAlone) {
    power.Watch({.sleep = true, .holdSleep = true});
    EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMSUSPEND), TRUE);
    Pump();
    // The user's message was posted before the wake and is still logged last: the hold picks out
    // the wake and the loop's timer and leaves the rest queued for Pump.
    EXPECT_EQ(log, Log({"Sleeping", "wake", "let go", "returned", "user's message"}));
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
    // Skips the five entries of the first sleep. The second resume adds nothing but its
    // "returned".
    EXPECT_EQ(Log(log.begin() + 5, log.end()), Log({"Woke", "returned", "returned"})) << "held again after the wake";
    log.clear();
    EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMSUSPEND), TRUE);
    Pump();
    EXPECT_EQ(log, Log({"Sleeping", "wake", "let go", "returned", "user's message"}));
}

TEST_F(Watching, ASleepNotHeldGoesAtOnce) {
    const struct {
        const char* what;
        PcWatch watch;
        bool appHears;
    } cases[] = {
        {"the TV is only to come on at the wake", {.sleep = true}, true},
        {"the App is in the middle of a request", {.sleep = true, .holdSleep = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        appHears = c.appHears;
        power.Watch(c.watch);
        Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
        Pump();
        // Two entries are enough to show that nothing came between event and return. In the first
        // case Pump adds the posted messages after them, in the second it adds nothing.
        EXPECT_EQ(Log(log.begin(), log.begin() + 2), Log({"Sleeping", "returned"}));
        // Ends this sleep, so that the next case's suspend is told as a new one.
        Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    }
}

TEST_F(Watching, ASleepThatNobodyLetsGoEndsAtTheBound) {
    letGoAfterMs = 0;
    power.Watch({.sleep = true, .holdSleep = true});
    const ULONGLONG sent = GetTickCount64();
    Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
    const ULONGLONG held = GetTickCount64() - sent;
    Pump();
    EXPECT_EQ(log, Log({"Sleeping", "wake", "returned", "user's message"}));
    // The 20 ms allow for the coarse steps of GetTickCount64, which can make the wait look shorter
    // than it was.
    EXPECT_GE(held, kSleepHoldMs - 20) << "held to the bound, below Windows' own";
}

TEST_F(Watching, TheShutdownHeldFromItsEndUntilTheCoreLetsGoThenTheProgramEnds) {
    power.Watch({.shutdown = true, .holdSleep = true});
    EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, 0), TRUE) << "the shutdown goes on";
    Send(WM_ENDSESSION, TRUE, 0);
    Pump();
    // The query tells the event and returns at once; the hold lies in WM_ENDSESSION, where "wake"
    // and "let go" come before "ended".
    EXPECT_EQ(log, Log({"ShuttingDown", "returned", "wake", "let go", "ended", "returned", "user's message"}));
}

TEST_F(Watching, NoShutdownToldForASignOutOrAnUpdate) {
    power.Watch({.shutdown = true, .holdSleep = true});
    // The reason comes in lParam of both messages. ShuttingDown stays untold, so nothing is held,
    // yet "ended" is still reported.
    for (const LPARAM reason : {static_cast<LPARAM>(ENDSESSION_LOGOFF), static_cast<LPARAM>(ENDSESSION_CLOSEAPP)}) {
        SCOPED_TRACE(reason);
        log.clear();
        EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, reason), TRUE);
        Send(WM_ENDSESSION, TRUE, reason);
        EXPECT_EQ(log, Log({"returned", "ended", "returned"}));
    }
}

TEST_F(Watching, ACancelledShutdownEndsNothing) {
    power.Watch({.shutdown = true, .holdSleep = true});
    Send(WM_QUERYENDSESSION, 0, 0);
    Send(WM_ENDSESSION, FALSE, 0);
    Pump();
    // wParam FALSE means the session goes on, so there is no hold and no "ended". Pump then takes
    // the posted messages in plain queue order, the user's before the wake, unlike in a hold.
    EXPECT_EQ(log, Log({"ShuttingDown", "returned", "returned", "user's message", "wake", "let go"}));
}

TEST_F(Watching, TheLockAndTheScreenWhileAsked) {
    DisplaySetting on(1);
    DisplaySetting off(0);
    power.Watch({.lock = true, .screen = true});
    Send(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, off.Param());
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, on.Param());
    Send(WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK);
    // An empty watch withdraws both requests: the lock and the display's off that follow leave
    // only their "returned".
    power.Watch({});
    Send(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, off.Param());
    EXPECT_EQ(log, Log({"Locked", "returned", "ScreenOff", "returned", "ScreenOn", "returned", "Unlocked", "returned",
                        "returned", "returned"}));
}

class WatchingWithModernStandby : public Watching {
protected:
    // Passed to the constructor because `power` is built together with the fixture and takes the
    // flag then.
    WatchingWithModernStandby() : Watching(true) {}
};

TEST_F(WatchingWithModernStandby, TheDisplaysOffIsASleepHeldUntilTheCoreLetsGoThenTheScreensTurn) {
    DisplaySetting off(0);
    DisplaySetting on(1);
    power.Watch({.sleep = true, .screen = true, .holdSleep = true});
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, off.Param());
    Pump();
    // One message carries two events, and the hold lies between them: ScreenOff is told only after
    // the sleep has been let go.
    EXPECT_EQ(log, Log({"Sleeping", "wake", "let go", "ScreenOff", "returned", "user's message"}));
    log.clear();
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, on.Param());
    EXPECT_EQ(log, Log({"Woke", "ScreenOn", "returned"}));
}

TEST_F(Watching, WithoutModernStandbyTheDisplaysOffIsTheScreensAloneAndGoesAtOnce) {
    DisplaySetting off(0);
    power.Watch({.sleep = true, .screen = true, .holdSleep = true});
    Send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, off.Param());
    Pump();
    // Same watch and same message as in the test before, with the flag false. Even after Pump
    // there is no "wake" or "user's message", since `heard` posts those just for events that stop
    // the PC.
    EXPECT_EQ(log, Log({"ScreenOff", "returned"}));
}

}  // namespace
}  // namespace kelvarin::win32
