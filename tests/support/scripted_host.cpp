#include "tests/support/scripted_host.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <type_traits>
#include <utility>

#include "core/link/tv_link.h"

namespace kelvarin::testing {
namespace {

const char* StateName(WindowState state) {
    switch (state) {
        case WindowState::Normal:
            return "normal";
        case WindowState::Minimized:
            return "minimized";
        case WindowState::Maximized:
            return "maximized";
    }
    return "?";
}

const char* TimerName(TimerId id) {
    switch (id) {
        case TimerId::ReopenMenu:
            return "ReopenMenu";
        case TimerId::Exchange:
            return "Exchange";
        case TimerId::NoticePass:
            return "NoticePass";
        case TimerId::ChannelDigits:
            return "ChannelDigits";
        case TimerId::WakeWait:
            return "WakeWait";
    }
    return "?";
}

const char* ReasonName(NoticeEndReason how) {
    switch (how) {
        case NoticeEndReason::Clicked:
            return "clicked";
        case NoticeEndReason::Dismissed:
            return "dismissed";
        case NoticeEndReason::TimedOut:
            return "timed out";
        case NoticeEndReason::Replaced:
            return "replaced";
    }
    return "?";
}

std::string PlaceText(const std::optional<Point>& place) {
    return place ? std::to_string(place->x) + "," + std::to_string(place->y) : std::string("an unknown place");
}

std::string Describe(const TrayEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, MenuRequested>) {
                return std::string("menu requested ") + (e.button == MouseButton::Left ? "left " : "right ") +
                       PlaceText(e.where);
            } else if constexpr (std::is_same_v<E, RestoreRequested>) {
                return "restore requested";
            } else if constexpr (std::is_same_v<E, NoticeEnded>) {
                return std::string("notice ended ") + ReasonName(e.how);
            } else if constexpr (std::is_same_v<E, ShellRestarted>) {
                return "shell restarted";
            } else {
                return "chose " + EntryName(e.id) +
                       (e.source == MenuSource::ProgramPopup ? " from popup" : " from tray");
            }
        },
        event);
}

// The socket of this process that is connected to the loopback port: the TV link's, in a reply window.
int SocketConnectedTo(uint16_t port) {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    int found = -1;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        if (fd > 2 && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port) {
            found = fd;
            break;
        }
    }
    closedir(folder);
    return found;
}

}  // namespace

std::string EntryName(MenuEntryId id) {
    const MenuTableEntry* entry = FindMenuEntry(id);
    return entry != nullptr ? entry->caption : "#" + std::to_string(static_cast<unsigned>(id));
}

std::string ChannelModeLine(const std::vector<MenuLine>& lines) {
    for (const MenuLine& line : lines) {
        if (line.id == MenuEntryId::ChannelModeStatus) return line.caption;
    }
    return "none";
}

ScriptedHost::ScriptedHost() {
    onNotice = [this](const Notice& /*notice*/) { Post(NoticeEnded{NoticeEndReason::TimedOut}); };
    // Notices and the re-opening cost tests no time: their intervals pass on the virtual clock.
    loop_.SetInstant(TimerId::NoticePass, true);
    loop_.SetInstant(TimerId::ReopenMenu, true);
}

void ScriptedHost::Note(std::string line) {
    if (recording) log.push_back(std::move(line));
}

void ScriptedHost::Report(const std::string& title, const std::string& text) {
    reports_.push_back(title + ": " + text);
}

[[gnu::noinline]] void ScriptedHost::NoteStackDepth() {
    if (stackBase_ == nullptr) return;
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    if (here < stackBase_) deepestStack_ = std::max(deepestStack_, static_cast<std::size_t>(stackBase_ - here));
}

// --- the loop ---

void ScriptedHost::Post(const TrayEvent& event) {
    Post([this, event](App& app) {
        Note("event " + Describe(event));
        app.TrayEventArrived(event);
    });
}

void ScriptedHost::Post(std::function<void(App&)> event) { posted_.push_back(std::move(event)); }

void ScriptedHost::Deliver(const std::function<void(App&)>& event) {
    if (exitStatus || app_ == nullptr) return;
    const bool outermost = stackBase_ == nullptr;
    if (outermost) stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
    try {
        event(*app_);
    } catch (const ProgramEnded& ended) {
        if (!outermost) throw;  // ends the dialog's dispatch too, up to the loop
        exitStatus = ended.status;
    }
    if (outermost) stackBase_ = nullptr;
}

bool ScriptedHost::RunOnce(double limitSeconds) {
    if (exitStatus || app_ == nullptr) return false;
    ++turns_;
    if (!posted_.empty()) {
        const std::function<void(App&)> event = std::move(posted_.front());
        posted_.pop_front();
        Deliver(event);
        return true;
    }
    if (!loop_.HasWork()) return false;
    Deliver([this, limitSeconds](App& app) { loop_.RunOnce(app, limitSeconds); });
    return true;
}

bool ScriptedHost::RunUntilIdle(double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!exitStatus && !Idle()) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ADD_FAILURE() << "the program was still busy after " << limitSeconds << " s";
            return false;
        }
        RunOnce(left);
    }
    return true;
}

bool ScriptedHost::RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (exitStatus || std::chrono::steady_clock::now() >= deadline) return false;
        // Short turns, so that what the TV's threads do is seen soon.
        if (!RunOnce(0.005)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScriptedHost::DispatchWhileModal() {
    for (std::size_t pending = posted_.size(); pending > 0 && !posted_.empty(); --pending) {
        const std::function<void(App&)> event = std::move(posted_.front());
        posted_.pop_front();
        Deliver(event);
    }
}

std::vector<uint32_t> ScriptedHost::StartsOf(TimerId id) const {
    std::vector<uint32_t> starts;
    for (const TimerStart& start : timerStarts) {
        if (start.id == id) starts.push_back(start.ms);
    }
    return starts;
}

// --- the settings window ---

void ScriptedHost::SetWindowState(WindowState state) {
    NoteStackDepth();
    windowState = state;
    Note(std::string("window state ") + StateName(state));
}

void ScriptedHost::SetWindowVisible(bool visible) {
    NoteStackDepth();
    windowVisible = visible;
    Note(visible ? "window shown" : "window hidden");
}

void ScriptedHost::SetTaskbarButtonVisible(bool visible) {
    NoteStackDepth();
    taskbarButtonVisible = visible;
    Note(visible ? "taskbar button shown" : "taskbar button hidden");
}

void ScriptedHost::ShowText(Control control, const std::string& text) {
    NoteStackDepth();
    Note(std::string("text ") + FindControl(control).name + " " + text);
}

void ScriptedHost::ShowTicked(Control control, bool ticked) {
    NoteStackDepth();
    Note(std::string("ticked ") + FindControl(control).name + (ticked ? " on" : " off"));
}

// --- dialogs ---

void ScriptedHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    NoteStackDepth();
    if (recording) messageBoxes.push_back({text, title, icon});
    Report(title, text);
    Note("message box " + title + ": " + text);
    DispatchWhileModal();
}

std::string ScriptedHost::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                   Point topLeft) {
    NoteStackDepth();
    if (recording) inputBoxes.push_back({prompt, title, defaultText, topLeft});
    Note("input box " + title + " at " + PlaceText(topLeft));
    DispatchWhileModal();
    if (inputAnswers.empty()) return {};
    std::string answer = std::move(inputAnswers.front());
    inputAnswers.pop_front();
    return answer;
}

LoginAnswer ScriptedHost::LoginDialog(TvLogin& login) {
    NoteStackDepth();
    loginDialogNames.push_back(login.name);
    loginDialogPasswords.push_back(login.password);
    Note("login dialog");
    DispatchWhileModal();
    if (loginAnswers.empty()) return LoginAnswer::Cancelled;
    const LoginDialogAnswer answer = loginAnswers.front();
    loginAnswers.pop_front();
    if (answer.answer == LoginAnswer::Store) login = answer.entered;
    return answer.answer;
}

std::optional<std::string> ScriptedHost::FindTvDialog(const std::vector<TvListing>& listed) {
    NoteStackDepth();
    findDialogsListed.push_back(listed);
    Note("find dialog");
    DispatchWhileModal();
    if (findAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(findAnswers.front());
    findAnswers.pop_front();
    return answer;
}

void ScriptedHost::StartTvSearch() {
    NoteStackDepth();
    ++tvSearches;
    Note("tv search");
}

// --- the tray ---

bool ScriptedHost::AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) {
    NoteStackDepth();
    if (recording) {
        tooltips.push_back(tooltip);
        iconMenus.push_back(menu);
    }
    Note(trayAvailable ? "icon added" : "icon refused");
    return trayAvailable;
}

void ScriptedHost::RemoveTrayIcon() {
    NoteStackDepth();
    ++iconRemovals;
    Note("icon removed");
}

void ScriptedHost::TrayMenuChanged(const std::vector<MenuLine>& menu) {
    NoteStackDepth();
    if (recording) menuChanges.push_back(menu);
    Note("menu changed");
}

void ScriptedHost::PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) {
    NoteStackDepth();
    if (returnTo && pointerMovable) pointer = returnTo;
    if (recording) menus.push_back({menu, returnTo, pointer, app_ != nullptr && app_->Busy()});
    Note("menu at " + PlaceText(pointer));
    if (menuChoices.empty()) return;
    const std::optional<MenuEntryId> choice = menuChoices.front();
    menuChoices.pop_front();
    // The toolkit hands the choice over once its menu has closed, from the loop.
    if (choice) Post(MenuEntryChosen{*choice, MenuSource::ProgramPopup});
}

bool ScriptedHost::ShowNotice(const Notice& notice) {
    NoteStackDepth();
    if (!noticesAvailable) {
        Note("notice refused");
        return false;
    }
    if (recording) notices.push_back(notice);
    Report(notice.title, notice.text);
    Note("notice " + notice.title + ": " + notice.text);
    if (onNotice) onNotice(notice);
    return true;
}

void ScriptedHost::EndNotice() {
    NoteStackDepth();
    ++noticeEnds;
    Note("notice over");
}

// --- timers and sockets ---

void ScriptedHost::StartTimer(TimerId id, uint32_t ms) {
    NoteStackDepth();
    if (recording) timerStarts.push_back({id, ms});
    Note(std::string("timer ") + TimerName(id) + " " + std::to_string(ms));
    if (id == TimerId::Exchange && replyReady) {
        const bool replyWindow = ms == kReplyWindowMs;
        if (replyWindow) WaitForReply();
        loop_.SetInstant(TimerId::Exchange, replyWindow);
    }
    loop_.StartTimer(id, ms);
}

void ScriptedHost::StopTimer(TimerId id) {
    NoteStackDepth();
    Note(std::string("timer ") + TimerName(id) + " stopped");
    loop_.StopTimer(id);
}

void ScriptedHost::WaitForReply() {
    if (replyReady->beforeWait) replyReady->beforeWait();
    const int link = SocketConnectedTo(replyReady->tvPort);
    if (link < 0) return;
    pollfd ready{link, POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::ceil(replyReady->longestWaitSeconds * 1000)));
}

void ScriptedHost::WatchSocket(tcp::SocketHandle socket) {
    NoteStackDepth();
    Note("watch socket");
    loop_.Watch(socket);
}

void ScriptedHost::UnwatchSocket(tcp::SocketHandle socket) {
    NoteStackDepth();
    Note("unwatch socket");
    loop_.Unwatch(socket);
}

// --- the remote window and the network ---

void ScriptedHost::ShowRemoteWindow(const RemoteWindowView& view) {
    NoteStackDepth();
    if (recording) remoteShows.push_back(view);
    // A window shown where the core asked; where the desktop chose, it stays where it was.
    if (view.place) remotePlace = view.place;
    remoteShown = true;
    Note("remote window shown");
}

std::string ScriptedHost::RemoteStatusShown() const {
    if (!remoteStatuses.empty()) return remoteStatuses.back();
    return remoteShows.empty() ? std::string() : remoteShows.back().status;
}

void ScriptedHost::CloseRemoteWindow() {
    NoteStackDepth();
    ++remoteCloses;
    remoteShown = false;
    Note("remote window closed");
}

void ScriptedHost::SetRemoteOnTop(bool onTop) {
    NoteStackDepth();
    remoteOnTop.push_back(onTop);
    Note(onTop ? "remote on top" : "remote not on top");
}

void ScriptedHost::RemoteStatusChanged(const std::string& text) {
    NoteStackDepth();
    if (recording) remoteStatuses.push_back(text);
    Note("remote status " + text);
}

std::optional<MacAddress> ScriptedHost::NeighbourMac(const std::string& dottedAddress) {
    NoteStackDepth();
    Note("neighbour table " + dottedAddress);
    const auto found = neighbours.find(dottedAddress);
    return found == neighbours.end() ? std::nullopt : std::optional<MacAddress>(found->second);
}

// --- the process ---

bool ScriptedHost::SetWorkingDirectory(const std::string& folder) {
    NoteStackDepth();
    Note("working directory " + folder);
    return true;
}

void ScriptedHost::EndProgram(int status) {
    NoteStackDepth();
    Note("end " + std::to_string(status));
    throw ProgramEnded{status};
}

bool ScriptedHost::SetAutostart(bool on) {
    NoteStackDepth();
    Note(on ? "autostart on" : "autostart off");
    if (!autostartWritable) return false;
    autostartEntry = on;
    return true;
}

}  // namespace kelvarin::testing
