// A host for tests: it records every request the core makes, plays what a test scripts for the user and
// the system (menu choices, answers to boxes and dialogs, the pointer, a tray or none, notices and their
// ends), and runs the App's events on the console host's poll loop, with real sockets, so that a test
// reads like a user's session.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/app.h"
#include "core/platform.h"
#include "platform/posix/event_loop.h"
#include "tests/support/host_log_names.h"
#include "tests/support/memory_login_store.h"

namespace kelvarin::testing {

// Thrown by EndProgram: the stack below the host's loop is all ours, so ending may unwind it.
struct ProgramEnded {
    int status;
};

class ScriptedHost final : public SettingsWindowHost,
                           public Dialogs,
                           public Screen,
                           public Tray,
                           public NoticeArea,
                           public RemoteWindowHost,
                           public EventLoop,
                           public NeighbourTable,
                           public TvSearchHost,
                           public Process,
                           public SignInEntryHost,
                           public LoginStoreAccess,
                           public PcPowerHost,
                           public FollowPcDialogHost {
public:
    struct Box {
        std::string text;
        std::string title;
        BoxIcon icon;
    };
    struct InputRequest {
        std::string prompt;
        std::string title;
        std::string defaultText;
        Point topLeft;
    };
    struct MenuOpening {
        std::vector<MenuLine> lines;
        std::optional<Point> returnTo;
        std::optional<Point> at;  // where it opened: the pointer, after it was put back
        bool busy;                // a TV command was in flight or waiting when it opened
    };
    struct TimerStart {
        TimerId id;
        uint32_t ms;
    };
    // What the login dialog answers, one per opening; none left: cancelled. The entered login replaces
    // the dialog's fields when the answer is Store.
    struct LoginDialogAnswer {
        LoginAnswer answer;
        TvLogin entered;
    };
    // Benchmarks, soak runs and fuzzing: the reply window ends as soon as the TV's reply is in (or after
    // `longestWaitSeconds`), its rest passing on the virtual clock. Thousands of exchanges at the real
    // 0.2 s each would take hours; this shows in seconds whether what can grow does grow.
    struct ReplyReady {
        uint16_t tvPort = 0;
        double longestWaitSeconds = 0.2;
        // Runs as each reply window begins, before the wait (the TV's side answering, in a fuzzer).
        std::function<void()> beforeWait = {};
    };

    // --- what the core asked for ---
    std::vector<std::string> log;  // one line per request and per event delivered, in order
    std::vector<Box> messageBoxes;
    std::vector<InputRequest> inputBoxes;
    std::vector<MenuOpening> menus;
    std::vector<std::vector<MenuLine>> iconMenus;  // the menu given with each AddTrayIcon
    std::vector<std::string> tooltips;             // the tooltip of each AddTrayIcon
    std::vector<std::vector<MenuLine>> menuChanges;
    std::vector<Notice> notices;
    std::vector<TimerStart> timerStarts;
    std::vector<std::string> loginDialogNames;      // the name each login dialog was prefilled with
    std::vector<std::string> loginDialogPasswords;  // the password each was given: always empty
    int iconRemovals = 0;
    int noticeEnds = 0;
    WindowState windowState = WindowState::Normal;
    bool windowVisible = false;
    bool taskbarButtonVisible = true;
    std::optional<int> exitStatus;  // set once the program has ended

    // --- what the user and the system do ---
    bool autostartEntry = false;    // the sign-in entry as the system has it
    bool autostartWritable = true;  // false: writing or removing the entry fails
    std::string programFolder = ".";
    std::optional<Point> pointer = Point{};  // none: the desktop does not tell
    bool pointerMovable = true;              // false: the desktop keeps the pointer where the user put it
    ScreenRect workArea{0, 0, 1920, 1080};
    std::vector<ScreenRect> workAreas{workArea};  // every screen's
    double layoutScale = 1.0;
    std::deque<std::string> inputAnswers;  // one per input box; none left: cancelled
    // One per menu the program pops up, delivered as MenuEntryChosen once the request has returned;
    // nullopt, or none left: the menu is closed without a choice.
    std::deque<std::optional<MenuEntryId>> menuChoices;
    std::deque<LoginDialogAnswer> loginAnswers;
    // One per Find dialog: the address of the TV the user picks; nullopt, or none left: cancelled. The picked
    // TV is the one of that address among those listed and `findDialogFinds` (what the dialog's own search
    // finds), else one known by its address alone.
    std::deque<std::optional<std::string>> findAnswers;
    std::vector<TvListing> findDialogFinds;
    std::vector<std::vector<TvListing>> findDialogsListed;  // what each Find dialog was given to list
    std::vector<TvSearchRequest> findDialogSearches;        // how each was asked to search
    int tvSearches = 0;                                     // background searches started; the test delivers their end
    std::vector<TvSearchRequest> tvSearchRequests;          // what each asked for
    // One per question: the user's answer; none left: No.
    std::deque<QuestionAnswer> questionAnswers;
    std::vector<Box> questions;    // each question asked (its icon unused)
    bool trayAvailable = true;     // false: the desktop has no notification area
    bool noticesAvailable = true;  // false: the desktop shows no notices
    // Runs once a notice is shown (after the request has returned); by default the tray reports that it
    // timed out. Null: the tray never reports the end.
    std::function<void(const Notice&)> onNotice;
    MemoryLoginStore loginStore;
    std::optional<ReplyReady> replyReady;
    // The remote window: each view it was shown with, its status lines, the keep-on-top requests; where the
    // desktop says it is (none: the desktop does not tell), and the neighbour table's entries.
    std::vector<RemoteWindowView> remoteShows;
    std::vector<std::string> remoteStatuses;
    std::vector<bool> remoteOnTop;
    int remoteCloses = 0;
    // Following the PC: each watch asked for, and how often the PC was let go. One answer per "With this PC..."
    // dialog (none left: cancelled), the options each was opened with, and what it was told it learned.
    std::vector<PcWatch> pcWatches;
    int pcLetGoes = 0;
    std::deque<std::optional<FollowPcOptions>> followPcAnswers;
    std::vector<FollowPcOptions> followPcShown;
    std::vector<std::pair<uint8_t, std::string>> followPcLearned;
    // While each "With this PC..." dialog is open its learn button is clicked this often, each time left until the
    // dialog has been told what was learned (or 5 s have passed), as a user waits for the line to change.
    int followPcLearnClicks = 0;
    bool remoteShown = false;
    std::optional<Point> remotePlace = Point{};
    std::map<std::string, MacAddress> neighbours;
    // False: requests are counted but not kept, for runs of thousands that look for growth.
    bool recording = true;

    ScriptedHost();

    // The App whose events this host delivers.
    void Attach(App& app) { app_ = &app; }
    // An event from the user or the system, delivered from the loop in the order posted.
    void Post(const TrayEvent& event);
    void Post(std::function<void(App&)> event);
    // Runs one entry of the App now, as the host's loop would (an ended program is noted, not thrown).
    void Deliver(const std::function<void(App&)>& event);

    // One turn of the loop: a posted event, else a ready socket or a due timer (waiting at most
    // `limitSeconds` for one). False when nothing was left to do, or the program has ended.
    bool RunOnce(double limitSeconds);
    // Runs until the program waits for the user alone (nothing posted, no timer, no socket watched), or
    // has ended. A program still busy after `limitSeconds` fails the test.
    bool RunUntilIdle(double limitSeconds = 10);
    // Runs until `done` holds (checked between turns), the program ends, or `limitSeconds` pass.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds = 10);
    [[nodiscard]] bool Idle() const { return posted_.empty() && !loop_.HasWork(); }
    [[nodiscard]] int LoopTurns() const { return turns_; }

    // How many lines of the log read exactly so.
    [[nodiscard]] long Logged(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
    // The timers of this kind that were started, in order.
    [[nodiscard]] std::vector<uint32_t> StartsOf(TimerId id) const;
    // Notices and message boxes as "title: text", in the order shown.
    [[nodiscard]] const std::vector<std::string>& Reports() const { return reports_; }
    // The deepest the stack has been, in bytes below the loop, inside any request since the last reset.
    [[nodiscard]] std::size_t DeepestStack() const { return deepestStack_; }
    void ResetDeepestStack() { deepestStack_ = 0; }

    // --- the contract ---
    // What the core is given: all of it this host's.
    [[nodiscard]] Platform Parts() { return PlatformOf(*this); }

    WindowState GetWindowState() override { return windowState; }
    void SetWindowState(WindowState state) override;
    void SetWindowVisible(bool visible) override;
    void SetTaskbarButtonVisible(bool visible) override;
    void ShowText(Control control, const std::string& text) override;
    void ShowTicked(Control control, bool ticked) override;
    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         Point topLeft) override;
    LoginAnswer LoginDialog(TvLogin& login) override;
    QuestionAnswer AskYesNo(const std::string& text, const std::string& title) override;
    std::optional<TvListing> FindTvDialog(const TvSearchRequest& search, const std::vector<TvListing>& listed) override;
    void StartTvSearch(const TvSearchRequest& request) override;
    double LayoutScale() override { return layoutScale; }
    ScreenRect ScreenWorkArea() override { return workArea; }
    std::vector<ScreenRect> ScreenWorkAreas() override { return workAreas; }
    std::optional<Point> PointerPosition() override { return pointer; }
    bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) override;
    void RemoveTrayIcon() override;
    void TrayMenuChanged(const std::vector<MenuLine>& menu) override;
    void PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) override;
    bool ShowNotice(const Notice& notice) override;
    void EndNotice() override;
    void StartTimer(TimerId id, uint32_t ms) override;
    void StopTimer(TimerId id) override;
    double Clock() override { return loop_.Clock(); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override;
    void UnwatchSocket(tcp::SocketHandle socket) override;
    void PostJob(Job job) override { loop_.PostJob(std::move(job)); }
    std::string ProgramFolder() override { return programFolder; }
    bool SetWorkingDirectory(const std::string& folder) override;
    [[noreturn]] void EndProgram(int status) override;
    bool AutostartEnabled() override { return autostartEntry; }
    bool SetAutostart(bool on) override;
    LoginStore& TvLoginStore() override { return loginStore; }
    void ShowRemoteWindow(const RemoteWindowView& view) override;
    void CloseRemoteWindow() override;
    std::optional<Point> RemoteWindowPlace() override { return remoteShown ? remotePlace : std::nullopt; }
    void SetRemoteOnTop(bool onTop) override;
    void RemoteStatusChanged(const std::string& text) override;
    std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) override;
    void WatchPc(const PcWatch& watch) override;
    void LetPcGo() override;
    std::optional<FollowPcOptions> FollowPcDialog(const FollowPcOptions& options) override;
    void FollowPcInputLearned(uint8_t input, const std::string& status) override;

    // The remote window's status line as it shows now; empty before the window was shown.
    [[nodiscard]] std::string RemoteStatusShown() const;
    // Timers of this kind come due at once, their time passing on the virtual clock.
    void SetInstant(TimerId id, bool instant) { loop_.SetInstant(id, instant); }
    // The running timer of this kind comes due at the loop's next turn, as though its time had passed.
    void ComeDue(TimerId id) { loop_.ComeDue(id); }

private:
    void Note(std::string line);
    void Report(const std::string& title, const std::string& text);
    // A modal dialog goes on dispatching what was posted before it opened, as a toolkit's modal loop does.
    void DispatchWhileModal();
    void NoteStackDepth();
    void WaitForReply();

    App* app_ = nullptr;
    posix::EventLoop loop_;
    std::deque<std::function<void(App&)>> posted_;
    std::vector<std::string> reports_;
    const char* stackBase_ = nullptr;
    std::size_t deepestStack_ = 0;
    int turns_ = 0;
};

}  // namespace kelvarin::testing
