// A host for tests: records every call the core makes and feeds it clicks, answers and tray
// events, so that a test reads like a user's session.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/app/frmMain.h"
#include "core/platform.h"
#include "core/tray/tray_icon_data.h"
#include "tests/support/memory_login_store.h"

namespace kelvarin::testing {

// Thrown by EndProgram: the scenario's stack is all ours, so ending may unwind it.
struct ProgramEnded {
    int status;
};

inline constexpr uint32_t kTestTrayWindow = 0x5678;
inline constexpr uint32_t kTestIcon = 0x1234;

class ScriptedHost final : public Platform {
public:
    struct TrayCall {
        uint32_t message;
        NotifyIconData record;
        std::array<uint8_t, NotifyIconData::kSize> bytes;
    };
    struct Box {
        std::string text;
        std::string title;
        BoxIcon icon;
    };
    struct InputRequest {
        std::string prompt;
        std::string title;
        std::string defaultText;
        int32_t left;
        int32_t top;
    };
    struct MenuOpening {
        Point pointer;
        std::vector<PopupItem> items;
        uint32_t flags;
    };

    // The form that receives the events this host delivers (timer ticks, tray callbacks).
    frmMain* form = nullptr;

    // --- what the core did ---
    std::vector<std::string> log;  // one line per call, in order
    std::vector<TrayCall> trayCalls;
    std::vector<Box> messageBoxes;
    std::vector<InputRequest> inputBoxes;
    std::vector<MenuOpening> menus;
    std::vector<Point> cursorMoves;
    std::vector<uint32_t> sleeps;
    WindowState windowState = WindowState::Normal;
    bool windowVisible = false;
    bool taskbarButtonVisible = true;
    bool timerEnabled = false;
    int timerStarts = 0;
    int processCalls = 0;
    int waitCalls = 0;

    // --- what the user and the system do ---
    std::string commandLine;
    std::string programFolder = ".";
    Point cursor{};
    bool cursorReadable = true;
    ScreenRect workArea{0, 0, 1920, 1080};
    int32_t twipsPerPixel = 15;
    std::deque<std::string> inputAnswers;  // answers to input boxes; none left: cancelled
    // Menu entry names to choose ("mnuVolUp"), one per opening; "" or none left: dismissed.
    std::deque<std::string> menuChoices;
    MemoryLoginStore loginStore;
    // What the login dialog answers, one per opening; none left: cancelled. The entered login
    // replaces the dialog's fields when the answer is Store.
    struct LoginDialogAnswer {
        LoginAnswer answer;
        TvLogin entered;
    };
    std::deque<LoginDialogAnswer> loginAnswers;
    std::vector<std::string> loginDialogNames;  // the name each opening was prefilled with
    std::vector<std::string> loginDialogPasswords;  // the password each opening was given: always empty
    // Runs when a balloon is shown; by default the shell reports its timeout at the next dispatch.
    std::function<void(const NotifyIconData&)> onBalloon;

    ScriptedHost();

    // Queues an event for the next dispatch of pending events.
    void Post(std::function<void()> event);
    // The tray callback as the shell sends it.
    void PostTrayEvent(uint32_t eventNumber);
    // Fires tmrPopup if it is running, as the 50 ms elapsing would.
    bool FireTimer();
    // Calls of one tray message, in order.
    std::vector<TrayCall> TrayCallsOf(uint32_t message) const;
    double VirtualSecondsSlept() const;

    WindowState GetWindowState() override { return windowState; }
    void SetWindowState(WindowState state) override;
    void SetWindowVisible(bool visible) override;
    void SetTaskbarButtonVisible(bool visible) override;
    void ControlChanged(ControlId id) override;
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         int32_t leftTwips, int32_t topTwips) override;
    int32_t TwipsPerPixelX() override { return twipsPerPixel; }
    int32_t TwipsPerPixelY() override { return twipsPerPixel; }
    ScreenRect ScreenWorkArea() override { return workArea; }
    int PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) override;
    void SetTimer(bool enabled, uint32_t intervalMs) override;
    void ProcessPendingEvents() override;
    void WaitForEvents(double seconds) override;
    double Clock() override;
    // The notice wait's sleeps pass on a virtual clock, so that notices cost tests no time.
    void Sleep(uint32_t ms) override;
    std::string ProgramFolder() override { return programFolder; }
    bool SetWorkingDirectory(const std::string& folder) override;
    std::string CommandLine() override { return commandLine; }
    [[noreturn]] void EndProgram(int exitStatus) override;
    bool ShellNotifyIcon(uint32_t message, const NotifyIconData& record) override;
    uint32_t TrayWindowHandle() override { return kTestTrayWindow; }
    uint32_t ProgramIconHandle() override { return kTestIcon; }
    bool GetCursorPos(Point& point) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    bool ScreenToClient(uint32_t window, Point& point) override;
    bool ClientToScreen(uint32_t window, Point& point) override;
    LoginStore& TvLoginStore() override { return loginStore; }
    LoginAnswer LoginDialog(TvLogin& login) override;

    // Screen position of the tray window's client area, for the handle conversions.
    Point clientOrigin{100, 50};

private:
    bool DispatchOne();

    std::deque<std::function<void()>> events_;
    double virtualSeconds_ = 0;
};

// Runs a step of a scenario; gives the exit status when the program ended in it, else -1.
int RunUntilEnd(const std::function<void()>& step);

}  // namespace kelvarin::testing
