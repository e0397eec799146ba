#include "tests/support/scripted_host.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/tray/tray_menu.h"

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

const char* TrayMessageName(uint32_t message) {
    switch (message) {
        case NIM_ADD:
            return "NIM_ADD";
        case NIM_MODIFY:
            return "NIM_MODIFY";
        case NIM_DELETE:
            return "NIM_DELETE";
        case NIM_SETVERSION:
            return "NIM_SETVERSION";
        default:
            return "NIM_?";
    }
}

int MenuIndexOf(const std::string& name) {
    const auto entries = TrayMenuEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (name == entries[i].name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

ScriptedHost::ScriptedHost() {
    onBalloon = [this](const NotifyIconData& /*record*/) { PostTrayEvent(NIN_BALLOONTIMEOUT); };
}

void ScriptedHost::Post(std::function<void()> event) { events_.push_back(std::move(event)); }

void ScriptedHost::PostTrayEvent(uint32_t eventNumber) {
    Post([this, eventNumber] {
        log.push_back("tray event " + std::to_string(eventNumber));
        form->picTray_MouseMove(eventNumber);
    });
}

bool ScriptedHost::FireTimer() {
    if (!timerEnabled) return false;
    log.push_back("timer tick");
    form->tmrPopup_Timer();
    return true;
}

std::vector<ScriptedHost::TrayCall> ScriptedHost::TrayCallsOf(uint32_t message) const {
    std::vector<TrayCall> calls;
    for (const TrayCall& call : trayCalls) {
        if (call.message == message) calls.push_back(call);
    }
    return calls;
}

double ScriptedHost::VirtualSecondsSlept() const { return virtualSeconds_; }

void ScriptedHost::SetWindowState(WindowState state) {
    windowState = state;
    log.push_back(std::string("window state ") + StateName(state));
}

void ScriptedHost::SetWindowVisible(bool visible) {
    windowVisible = visible;
    log.push_back(visible ? "window shown" : "window hidden");
}

void ScriptedHost::SetTaskbarButtonVisible(bool visible) {
    taskbarButtonVisible = visible;
    log.push_back(visible ? "taskbar button shown" : "taskbar button hidden");
}

void ScriptedHost::ControlChanged(ControlId id) {
    const char* name = id == ControlId::txtTVAddr ? "txtTVAddr" : id == ControlId::txtTVPort ? "txtTVPort" : "chkSave";
    log.push_back(std::string("control changed ") + name);
}

void ScriptedHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    messageBoxes.push_back({text, title, icon});
    log.push_back("message box " + title + ": " + text);
}

LoginAnswer ScriptedHost::LoginDialog(TvLogin& login) {
    loginDialogNames.push_back(login.name);
    loginDialogPasswords.push_back(login.password);
    log.push_back("login dialog");
    ProcessPendingEvents();  // modal, as the input box
    if (loginAnswers.empty()) return LoginAnswer::Cancelled;
    const LoginDialogAnswer answer = loginAnswers.front();
    loginAnswers.pop_front();
    if (answer.answer == LoginAnswer::Store) login = answer.entered;
    return answer.answer;
}

std::string ScriptedHost::InputBox(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, int32_t leftTwips, int32_t topTwips) {
    inputBoxes.push_back({prompt, title, defaultText, leftTwips, topTwips});
    log.push_back("input box " + title);
    ProcessPendingEvents();  // a modal box keeps dispatching events while it is open
    if (inputAnswers.empty()) return {};
    std::string answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

int ScriptedHost::PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) {
    menus.push_back({cursor, items, flags});
    log.push_back("menu at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y));
    if (menuChoices.empty()) return -1;
    const std::string choice = menuChoices.front();
    menuChoices.pop_front();
    if (choice.empty()) return -1;
    log.push_back("chose " + choice);
    return MenuIndexOf(choice);
}

void ScriptedHost::SetTimer(bool enabled, uint32_t intervalMs) {
    timerEnabled = enabled;
    if (enabled) ++timerStarts;
    log.push_back((enabled ? "timer started " : "timer stopped ") + std::to_string(intervalMs));
}

bool ScriptedHost::DispatchOne() {
    if (events_.empty()) return false;
    std::function<void()> event = std::move(events_.front());
    events_.pop_front();
    event();
    return true;
}

void ScriptedHost::ProcessPendingEvents() {
    ++processCalls;
    // Only the events pending now; those posted while dispatching wait for the next call.
    for (std::size_t pending = events_.size(); pending > 0 && DispatchOne(); --pending) {
    }
}

void ScriptedHost::WaitForEvents(double seconds) {
    ++waitCalls;
    if (DispatchOne()) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double ScriptedHost::Clock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() +
           virtualSeconds_;
}

void ScriptedHost::Sleep(uint32_t ms) {
    sleeps.push_back(ms);
    virtualSeconds_ += ms / 1000.0;
}

bool ScriptedHost::SetWorkingDirectory(const std::string& folder) {
    log.push_back("working directory " + folder);
    return true;
}

void ScriptedHost::EndProgram(int exitStatus) {
    log.push_back("end " + std::to_string(exitStatus));
    throw ProgramEnded{exitStatus};
}

bool ScriptedHost::ShellNotifyIcon(uint32_t message, const NotifyIconData& record) {
    trayCalls.push_back({message, record, record.Bytes()});
    log.push_back(std::string("tray ") + TrayMessageName(message) + " flags " + std::to_string(record.uFlags));
    if (message == NIM_MODIFY && (record.uFlags & NIF_INFO) != 0 && onBalloon) onBalloon(record);
    return true;
}

bool ScriptedHost::GetCursorPos(Point& point) {
    if (!cursorReadable) return false;
    point = cursor;
    return true;
}

bool ScriptedHost::SetCursorPos(int32_t x, int32_t y) {
    cursor = {x, y};
    cursorMoves.push_back(cursor);
    log.push_back("cursor to " + std::to_string(x) + "," + std::to_string(y));
    return true;
}

bool ScriptedHost::ScreenToClient(uint32_t /*window*/, Point& point) {
    point.x -= clientOrigin.x;
    point.y -= clientOrigin.y;
    return true;
}

bool ScriptedHost::ClientToScreen(uint32_t /*window*/, Point& point) {
    point.x += clientOrigin.x;
    point.y += clientOrigin.y;
    return true;
}

int RunUntilEnd(const std::function<void()>& step) {
    try {
        step();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return -1;
}

}  // namespace kelvarin::testing
