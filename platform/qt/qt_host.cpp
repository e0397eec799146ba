/*
 * Links the App and Qt in both directions through two gates: Deliver runs an App entry at once,
 * inside the callback that reported the event, and Post queues one so that the caller has returned
 * first. Attach must come before Start, because it names the App and builds the settings window
 * and the tray that the other methods use. A tray request leaves its place in pressedAt_ for one
 * delivery, which the pointer methods then read. Background searches are told apart by searchRun_,
 * so a replaced search cannot report its end. EndProgram shuts both gates through ending_ before
 * it takes anything down.
 */
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/app/app.h"
#include "core/app/window_layout.h"
#include "core/discovery/search_request.h"
#include "platform/posix/neighbour_table.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/find_dialog.h"
#include "platform/qt/frame_place.h"
#include "platform/qt/latin1.h"
#include "platform/qt/login_dialog.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/tv_search_loader.h"

namespace kelvarin::qt {
namespace {

// A screen of 144 logical dots per inch gives a LayoutScale of 144 / 96 = 1.5.
constexpr double kLayoutDpi = 96.0;

// Wayland tells no program where the pointer is, lets none move it, and turns a menu without a parent window
// into a top-level window; under Xwayland the X server's idea of the pointer is stale and a menu of ours gets
// no grab, so Escape and clicks elsewhere never reach it. There only the tray's own menu is sound.
bool InWaylandSession() {
    // The platform name catches a native Wayland window; the variable catches Xwayland, where Qt
    // reports "xcb" although the session is Wayland.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QPoint ToQPoint(Point p) { return {p.x, p.y}; }

}  // namespace

// The callbacks handed to the members here all pass through Deliver, so what they report before
// Attach has set app_ is dropped, not queued.
QtHost::QtHost(std::string programFolder, std::unique_ptr<LoginStore> loginStore)
    : process_(std::move(programFolder), std::move(loginStore)),
      icon_(ProgramIcon()),
      popup_([this](MenuEntryId id) {
          Deliver([id](App& app) { app.TrayEventArrived(MenuEntryChosen{id, MenuSource::ProgramPopup}); });
      }),
      loop_({.timerFired = [this](TimerId id) { Deliver([id](App& app) { app.TimerFired(id); }); },
             .socketReady =
                 [this](tcp::SocketHandle socket) { Deliver([socket](App& app) { app.SocketReady(socket); }); }}),
      pcPower_([this](PcEvent event) { Deliver([event](App& app) { app.PcEventArrived(event); }); }) {}

QtHost::~QtHost() = default;

// app_ is set first, so that events from the window and tray built below find their App. The edit
// callbacks may capture their text by reference because Deliver has finished with it before it
// returns.
void QtHost::Attach(App& app) {
    app_ = &app;
    SettingsWindowEvents events;
    events.addressEdited = [this](const std::string& t) { Deliver([&t](App& a) { a.AddressEdited(t); }); };
    events.portEdited = [this](const std::string& t) { Deliver([&t](App& a) { a.PortEdited(t); }); };
    events.saveSettingsClicked = [this](bool ticked) { Deliver([ticked](App& a) { a.SaveSettingsClicked(ticked); }); };
    events.startAtSignInClicked = [this](bool ticked) {
        Deliver([ticked](App& a) { a.StartAtSignInClicked(ticked); });
    };
    events.applyClicked = [this] { Deliver([](App& a) { a.ApplyClicked(); }); };
    events.exitClicked = [this] { Deliver([](App& a) { a.ExitClicked(); }); };
    events.loginClicked = [this] { Deliver([](App& a) { a.LoginClicked(); }); };
    events.findTvClicked = [this] { Deliver([](App& a) { a.FindTvClicked(); }); };
    events.followPcClicked = [this] { Deliver([](App& a) { a.FollowPcClicked(); }); };
    events.aboutClicked = [this] { Deliver([](App& a) { a.AboutClicked(); }); };
    // Posted, unlike the clicks: the App acts on the close only after the window's own handling of
    // it has returned.
    events.closeRequested = [this] { Post([](App& a) { a.WindowClosed(); }); };
    window_ = std::make_unique<SettingsWindow>(SettingsWindowLayout(), LayoutScale(), std::move(events));
    window_->setWindowIcon(icon_);
    window_->ShowText(Control::Address, app.Address());
    window_->ShowText(Control::Port, app.Port());
    window_->ShowTicked(Control::SaveSettings, app.SaveSettings());
    window_->ShowTicked(Control::StartAtSignIn, app.StartAtSignIn());
    // Goes through TrayEventArrived and not straight to Deliver, so that the place of a menu
    // request is recorded first.
    tray_ = std::make_unique<TrayShell>(icon_, [this](const TrayEvent& event) { TrayEventArrived(event); });
}

// Without an earlier Attach this does nothing, since Deliver drops entries while app_ is null.
void QtHost::Start() {
    Deliver([](App& a) { a.Start(); });
}

void QtHost::Deliver(const std::function<void(App&)>& entry) noexcept {
    if (ending_ || app_ == nullptr) return;
    entry(*app_);
}

// The settings window is the context of the queued call, so Attach must have built it, and Qt
// discards the call if the window is destroyed first. Whether the program is ending is tested when
// the entry runs, not when it is posted.
void QtHost::Post(std::function<void(App&)> entry) {
    QMetaObject::invokeMethod(
        window_.get(), [this, e = std::move(entry)] { Deliver(e); }, Qt::QueuedConnection);
}

// The place holds only while this event is delivered. A request at (1900, 1060) opens the popup
// there even if the pointer has moved on since; after the reset, Pointer() reads the cursor again.
void QtHost::TrayEventArrived(const TrayEvent& event) {
    if (const auto* request = std::get_if<MenuRequested>(&event)) pressedAt_ = ToQPoint(request->where);
    Deliver([&event](App& a) { a.TrayEventArrived(event); });
    pressedAt_.reset();
}

double QtHost::LogicalDpi() const { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }

QPoint QtHost::Pointer() const { return pressedAt_.value_or(QCursor::pos()); }

WindowState QtHost::GetWindowState() {
    const Qt::WindowStates state = window_->State();
    // Qt's states are flags, and a minimized window can keep its maximized flag; testing minimized
    // first reports such a window as Minimized.
    if ((state & Qt::WindowMinimized) != 0) return WindowState::Minimized;
    if ((state & Qt::WindowMaximized) != 0) return WindowState::Maximized;
    return WindowState::Normal;
}

void QtHost::SetWindowState(WindowState state) {
    switch (state) {
        case WindowState::Normal:
            window_->SetState(Qt::WindowNoState);
            break;
        case WindowState::Minimized:
            window_->SetState(Qt::WindowMinimized);
            break;
        case WindowState::Maximized:
            window_->SetState(Qt::WindowMaximized);
            break;
    }
}

void QtHost::SetWindowVisible(bool visible) {
    if (!visible) {
        window_->hide();
        return;
    }
    // Showing a window that is already visible does not bring it forward, hence the raise and the
    // request for focus.
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtHost::ShowText(Control control, const std::string& text) { window_->ShowText(control, text); }

void QtHost::ShowTicked(Control control, bool ticked) { window_->ShowTicked(control, ticked); }

void QtHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    RunMessageBox(text, title, icon);
}

QuestionAnswer QtHost::AskYesNo(const std::string& text, const std::string& title) {
    return RunQuestionBox(text, title);
}

std::string QtHost::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                             Point topLeft) {
    return RunInputBox(prompt, title, defaultText, ToQPoint(topLeft), LayoutScale());
}

LoginAnswer QtHost::LoginDialog(TvLogin& login) { return RunLoginDialog(login); }

std::optional<TvListing> QtHost::FindTvDialog(const TvSearchRequest& search, const std::vector<TvListing>& listed) {
    const discovery::SearchOptions options = discovery::OptionsFor(search, searchOptions_);
    return RunFindDialog(window_.get(), options, listed);
}

std::optional<FollowPcOptions> QtHost::FollowPcDialog(const FollowPcOptions& options) {
    // Over the window it was opened from: the settings window, or the remote window.
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) owner = window_.get();
    // With no active window the settings window is the first choice; if the owner is hidden, a
    // visible remote window takes its place.
    if (!owner->isVisible() && remote_ && remote_->isVisible()) owner = remote_.get();
    FollowPcDialogView dialog(owner, options, LayoutScale(),
                              [this] { Deliver([](App& a) { a.FollowPcLearnClicked(); }); });
    PlaceOver(dialog, *owner);
    // Points to a local object, so it may be set only while exec() runs; FollowPcInputLearned
    // reaches the dialog through it.
    followPc_ = &dialog;
    // The dialog's own loop goes on serving the sockets and timers: the learn button's exchange ends inside it.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    followPc_ = nullptr;
    if (!accepted) return std::nullopt;
    return dialog.Options();
}

void QtHost::FollowPcInputLearned(uint8_t input, const std::string& status) {
    // An input learned after the dialog has closed finds null here and is ignored.
    if (followPc_ != nullptr) followPc_->InputLearned(input, status);
}

void QtHost::StartTvSearch(const TvSearchRequest& request) {
    backgroundFound_.clear();
    // An end still on its way from the search this one replaces is not this one's.
    const int run = ++searchRun_;
    const discovery::SearchOptions options = discovery::OptionsFor(request, searchOptions_);
    // Nothing can be found with these options: a search still running is cancelled, and the empty
    // end is posted so that the App is not entered again inside its own request.
    if (!discovery::MayFind(request, options)) {
        if (backgroundSearch_) backgroundSearch_->Cancel();
        Post([this, run](App& a) {
            // If this was run 4 and the App has since started run 5, 4 != 5 and the end is
            // dropped.
            if (run == searchRun_) a.TvSearchEnded({});
        });
        return;
    }
    // The search object is kept for later runs. When making it fails the pointer stays null, so
    // the next request tries again.
    if (!backgroundSearch_) {
        backgroundSearch_ =
            MakeTvSearch({[this](const discovery::FoundTv& tv) { backgroundFound_.push_back(ListingOf(tv)); },
                          // From the event loop: the App may start the next search, which must not replace this one
                          // inside its end.
                          [this](const discovery::SearchSummary&) {
                              // The callbacks outlive a single run, so the run number is taken at
                              // the end of the search, not when they are made. The list is copied
                              // because the next StartTvSearch clears backgroundFound_ and may
                              // come before this entry runs.
                              Post([this, run = searchRun_, found = backgroundFound_](App& a) {
                                  if (run == searchRun_) a.TvSearchEnded(found);
                              });
                          }});
    }
    if (backgroundSearch_) {
        backgroundSearch_->Start(options);
        return;
    }
    // Said from the event loop, not inside the App's request; the search has then ended with nothing found.
    Post([this, run, quiet = request.quiet](App& a) {
        // Tested before the message too, so that a replaced search shows no box.
        if (run != searchRun_) return;
        if (!quiet) ShowTvSearchUnavailable();
        a.TvSearchEnded({});
    });
}

// The core's pixels are Qt's logical pixels; the layout was drawn for 96 of them to the inch.
double QtHost::LayoutScale() { return LogicalDpi() / kLayoutDpi; }

ScreenRect QtHost::ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::screenAt(Pointer());
    // A point can lie on no screen, as in the gap beside monitors of unequal height; the primary
    // screen then stands in.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return ToScreenRect(screen->availableGeometry());
}

std::vector<ScreenRect> QtHost::ScreenWorkAreas() {
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.push_back(ToScreenRect(screen->availableGeometry()));
    return areas;
}

std::optional<Point> QtHost::PointerPosition() {
    if (InWaylandSession()) return std::nullopt;
    const QPoint at = Pointer();
    return Point{at.x(), at.y()};
}

bool QtHost::AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) {
    return tray_->Add(FromLatin1(tooltip), menu);
}

void QtHost::RemoveTrayIcon() { tray_->Remove(); }

void QtHost::TrayMenuChanged(const std::vector<MenuLine>& menu) { tray_->SetMenu(menu); }

void QtHost::PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) {
    if (InWaylandSession()) return;
    QPoint at = Pointer();
    // The pointer is moved as well, so that it meets the menu, which opens at the same point. The
    // choice comes later through popup_'s callback.
    if (returnTo) {
        at = ToQPoint(*returnTo);
        QCursor::setPos(at);
    }
    popup_.Open(menu, at);
}

bool QtHost::ShowNotice(const Notice& notice) {
    return tray_->ShowNotice(FromLatin1(notice.title), FromLatin1(notice.text));
}

void QtHost::ShowRemoteWindow(const RemoteWindowView& view) {
    // Built on the first call only: captions, tooltips and buttons come from that first view, and
    // later calls take just the on-top state, the status and the place from theirs.
    if (!remote_) {
        RemoteWindowEvents events;
        events.buttonClicked = [this](RemoteButtonId id) { Deliver([id](App& a) { a.RemoteButtonClicked(id); }); };
        events.keyPressed = [this](const RemoteKeyPress& p) { Deliver([&p](App& a) { a.RemoteKeyPressed(p); }); };
        events.onTopClicked = [this](bool ticked) { Deliver([ticked](App& a) { a.RemoteOnTopClicked(ticked); }); };
        // Posted so that closeEvent returns first. It ignores the close, so the window is still
        // visible and its place can still be read when the App hears of it.
        events.closeRequested = [this] { Post([](App& a) { a.RemoteWindowClosed(); }); };
        remote_ = std::make_unique<RemoteWindow>(view, std::move(events));
        remote_->setWindowIcon(icon_);
    }
    remote_->Show(view);
}

void QtHost::CloseRemoteWindow() {
    // Hidden, not destroyed, so the next ShowRemoteWindow uses the same window again.
    if (remote_) remote_->hide();
}

// A hidden window gives no place, so it must be asked for before CloseRemoteWindow.
std::optional<Point> QtHost::RemoteWindowPlace() { return remote_ ? remote_->Place() : std::nullopt; }

void QtHost::SetRemoteOnTop(bool onTop) {
    if (remote_) remote_->SetOnTop(onTop);
}

void QtHost::RemoteStatusChanged(const std::string& text) {
    if (remote_) remote_->ShowStatus(text);
}

void QtHost::StartTimer(TimerId id, uint32_t ms) { loop_.StartTimer(id, ms); }

void QtHost::StopTimer(TimerId id) { loop_.StopTimer(id); }

void QtHost::WatchSocket(tcp::SocketHandle socket, Readiness readiness) { loop_.WatchSocket(socket, readiness); }

void QtHost::UnwatchSocket(tcp::SocketHandle socket) { loop_.UnwatchSocket(socket); }

void QtHost::PostJob(Job job) {
    // Going through Deliver keeps a job from running once the program is ending, though the job
    // itself does not use the App.
    loop_.PostJob([this, job = std::move(job)] { Deliver([&job](App& /*app*/) { job(); }); });
}

void QtHost::EndProgram(int exitStatus) {
    // Set first, so that whatever the steps below set off no longer reaches the App.
    ending_ = true;
    loop_.StopAll();
    tray_->Clear();
    window_->hide();
    if (remote_) remote_->hide();
    // The window system hears of the icon's removal before the process goes.
    QGuiApplication::sync();
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so buffered
    // output could be lost without these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitStatus);
}

}  // namespace kelvarin::qt
