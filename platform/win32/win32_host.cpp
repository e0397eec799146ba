#include "platform/win32/win32_host.h"

#include <powrprof.h>

#include <utility>

#include "core/discovery/search_request.h"
#include "platform/win32/find_dialog.h"
#include "platform/win32/input_box.h"
#include "platform/win32/login_dialog.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/process_info.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/run_entry.h"

namespace kelvarin::win32 {
namespace {

HICON LoadProgramIcon(HINSTANCE instance) {
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, 0));
}

// Returns the handle unchanged so that it can run inside the constructor's initialiser for
// instance_, ahead of the windows that need these services.
HINSTANCE WithSystemServices(HINSTANCE instance) {
    // The tooltip control and the version 6 look of the buttons and fields.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // COM, for the taskbar's button list.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return instance;
}

ScreenRect WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    const RECT& work = info.rcWork;
    return {work.left, work.top, work.right, work.bottom};
}

// Into room made before: nothing here may throw through the system's frames.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC /*dc*/, LPRECT /*rect*/, LPARAM data) noexcept {
    auto& areas = *reinterpret_cast<std::vector<ScreenRect>*>(data);
    if (areas.size() == areas.capacity()) return FALSE;
    areas.push_back(WorkAreaOf(monitor));
    return TRUE;
}

bool PcHasModernStandby() {
    SYSTEM_POWER_CAPABILITIES capabilities{};
    return GetPwrCapabilities(&capabilities) != FALSE && HasModernStandby(capabilities);
}

}  // namespace

Win32Host::Win32Host(HINSTANCE instance, TrayIcon::Shell shell)
    : instance_(WithSystemServices(instance)),
      programIcon_(LoadProgramIcon(instance)),
      events_([this] { eventWindow_.PostWake(); }),
      window_(instance, programIcon_, events_),
      remote_(instance, programIcon_, events_),
      eventWindow_(instance, window_.Window(), events_),
      // A tick or a socket held back behind a request is dropped when it is out of date by then.
      loop_({.timerFired =
                 [this](TimerId id) {
                     events_.ToApp([this, id, starts = loop_.Starts(id)](App& app) {
                         if (loop_.Starts(id) == starts) app.TimerFired(id);
                     });
                 },
             .socketReady =
                 [this](tcp::SocketHandle socket) {
                     events_.ToApp([this, socket](App& app) {
                         if (loop_.Watched(socket)) app.SocketReady(socket);
                     });
                 }}),
      tray_(eventWindow_.Window(), programIcon_, std::move(shell)),
      power_({.instance = instance,
              .mainWindow = window_.Window(),
              .loop = {static_cast<HWND>(loop_.Window()), eventWindow_.Window(), kWakeMessage},
              .heard =
                  [this](PcEvent event) {
                      // Told after the request's end, a sleep's or shutdown's would come after the wake.
                      if (StopsThePc(event) && events_.InRequest()) return false;
                      events_.ToApp([event](App& app) { app.PcEventArrived(event); });
                      return true;
                  },
              .sessionEnded = [this] { events_.ToApp([](App& app) { app.WindowClosed(); }); },
              .modernStandby = PcHasModernStandby()}),
      followPc_(instance, [this] { events_.ToApp([](App& app) { app.FollowPcLearnClicked(); }); }) {
    pump_.SetDialogWindow(window_.Window());
    pump_.SetFilter([this](MSG& message) { return remote_.TakeMessage(message); });
}

void Win32Host::Attach(App& app) {
    events_.Attach(app);
    window_.Attach(app);
}

// The requests below that reach other windows, the shell or COM may see messages dispatched before they
// return; AppEvents::Request holds back what those messages would tell the App until then.

void Win32Host::SetWindowState(WindowState state) {
    const AppEvents::Request request(events_);
    window_.SetState(state);
}

void Win32Host::SetWindowVisible(bool visible) {
    const AppEvents::Request request(events_);
    window_.SetVisible(visible);
}

void Win32Host::SetTaskbarButtonVisible(bool visible) {
    const AppEvents::Request request(events_);
    window_.SetTaskbarButton(visible);
}

void Win32Host::ShowText(Control control, const std::string& text) {
    const AppEvents::Request request(events_);
    window_.ShowText(control, text);
}

void Win32Host::ShowTicked(Control control, bool ticked) {
    const AppEvents::Request request(events_);
    window_.ShowTicked(control, ticked);
}

// Returns once the user has closed the box. Meanwhile Windows runs a message loop of its own and
// keeps the settings window, the box's owner, disabled.
void Win32Host::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    const UINT type = MB_OK | MB_SETFOREGROUND | (icon == BoxIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION);
    MessageBoxA(window_.Window(), text.c_str(), title.c_str(), type);
}

QuestionAnswer Win32Host::AskYesNo(const std::string& text, const std::string& title) {
    const UINT type = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
    // Anything but IDYES counts as No, including the 0 of a box that could not be shown.
    return MessageBoxA(window_.Window(), text.c_str(), title.c_str(), type) == IDYES ? QuestionAnswer::Yes
                                                                                     : QuestionAnswer::No;
}

std::string Win32Host::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                Point topLeft) {
    const InputBoxRequest request{prompt, title, defaultText, {topLeft.x, topLeft.y}};
    return RunInputBox(instance_, window_.Window(), request);
}

LoginAnswer Win32Host::LoginDialog(TvLogin& login) { return RunLoginDialog(instance_, window_.Window(), login); }

// Not a request that holds events back: the learn button's exchange runs while the dialog is open.
std::optional<FollowPcOptions> Win32Host::FollowPcDialog(const FollowPcOptions& options) {
    // Over the window it was opened from: the remote window, else the settings window.
    HWND owner = GetActiveWindow() == remote_.Window() ? remote_.Window() : window_.Window();
    return followPc_.Run(owner, options);
}

void Win32Host::FollowPcInputLearned(uint8_t input, const std::string& status) {
    followPc_.InputLearned(input, status);
}

std::optional<TvListing> Win32Host::FindTvDialog(const TvSearchRequest& search, const std::vector<TvListing>& listed) {
    // The dialog has a search object of its own, so it does not add to the list that StartTvSearch
    // collects.
    const discovery::SearchOptions options = discovery::OptionsFor(search);
    return RunFindDialog(instance_, window_.Window(), dialogSearch_, options, listed);
}

void Win32Host::StartTvSearch(const TvSearchRequest& request) {
    // Results of an earlier search must not show up in the new one's list.
    backgroundFound_.clear();
    const discovery::SearchOptions options = discovery::OptionsFor(request);
    if (!discovery::MayFind(request, options)) {
        backgroundSearch_.Cancel();
        // After this request has returned.
        const AppEvents::Request inRequest(events_);
        // The App still gets an end for its search, with an empty list, so it need not treat this
        // case apart.
        events_.ToApp([](App& app) { app.TvSearchEnded({}); });
        return;
    }
    backgroundSearch_.Start(options,
                            {[this](const discovery::FoundTv& tv) { backgroundFound_.push_back(ListingOf(tv)); },
                             [this](const discovery::SearchSummary& /*summary*/) {
                                 // The list is copied into the event, because the event may be
                                 // delivered after another search has cleared backgroundFound_.
                                 events_.ToApp([found = backgroundFound_](App& app) { app.TvSearchEnded(found); });
                             }});
}

// The qualifier is needed: the plain name would find this member, which takes no argument.
double Win32Host::LayoutScale() { return win32::LayoutScale(window_.Dpi()); }

ScreenRect Win32Host::ScreenWorkArea() {
    POINT pointer{};
    GetCursorPos(&pointer);
    return WorkAreaOf(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST));
}

std::vector<ScreenRect> Win32Host::ScreenWorkAreas() {
    std::vector<ScreenRect> areas;
    // The monitors there now, and room for a few plugged in meanwhile.
    areas.reserve(static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)) + 4);
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

std::optional<Point> Win32Host::PointerPosition() {
    POINT p{};
    if (!GetCursorPos(&p)) return std::nullopt;
    return Point{p.x, p.y};
}

// The menu is not needed yet: PopUpTrayMenu receives its lines at the time it opens.
bool Win32Host::AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& /*menu*/) {
    const AppEvents::Request request(events_);
    return tray_.Add(tooltip);
}

void Win32Host::RemoveTrayIcon() {
    const AppEvents::Request request(events_);
    tray_.Remove();
}

void Win32Host::PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) {
    const AppEvents::Request request(events_);
    if (returnTo) SetCursorPos(returnTo->x, returnTo->y);
    const TrayMenuClosed closed = TrackTrayMenu(window_.Window(), menu);
    if (closed.chosen) eventWindow_.PostMenuChoice(*closed.chosen);
    // The shell saw the first press only; the double click goes to the App once this request has returned.
    if (closed.bySecondPress) events_.ToApp([](App& app) { app.TrayEventArrived(RestoreRequested{}); });
}

bool Win32Host::ShowNotice(const Notice& notice) {
    const AppEvents::Request request(events_);
    return tray_.ShowBalloon(notice.title, notice.text);
}

void Win32Host::EndNotice() {
    const AppEvents::Request request(events_);
    tray_.EndBalloon();
}

void Win32Host::ShowRemoteWindow(const RemoteWindowView& view) {
    const AppEvents::Request request(events_);
    remote_.Show(view);
}

void Win32Host::CloseRemoteWindow() {
    const AppEvents::Request request(events_);
    remote_.Hide();
}

void Win32Host::SetRemoteOnTop(bool onTop) {
    const AppEvents::Request request(events_);
    remote_.SetOnTop(onTop);
}

Platform Win32Host::Parts() {
    return {.settingsWindow = *this,
            .dialogs = *this,
            .screen = *this,
            .tray = *this,
            .noticeArea = *this,
            .remoteWindow = *this,
            .loop = *this,
            .neighbours = neighbours_,
            .tvSearch = *this,
            .process = *this,
            .signInEntry = *this,
            .loginStore = *this,
            .pcPower = *this,
            .followPcDialog = *this};
}

void Win32Host::PostJob(Job job) {
    loop_.PostJob([this, job = std::move(job)] { events_.Deliver(job); });
}

bool Win32Host::AutostartEnabled() { return RunEntryPresent(); }

bool Win32Host::SetAutostart(bool on) { return SetRunEntry(on); }

std::string Win32Host::ProgramFolder() { return win32::ProgramFolder(); }

bool Win32Host::SetWorkingDirectory(const std::string& folder) {
    // A full path names the drive and the folder at once.
    return SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

// Does not return, and destructors of objects on the stack do not run, so any cleanup that matters
// must be done before this call.
void Win32Host::EndProgram(int exitStatus) {
    // The core has run the unload steps; nothing may unwind through the window procedures below us.
    ExitProcess(static_cast<UINT>(exitStatus));
}

}  // namespace kelvarin::win32
