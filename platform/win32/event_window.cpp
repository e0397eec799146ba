#include "platform/win32/event_window.h"

#include <winsock2.h>

#include <utility>

#include "platform/win32/tray_callbacks.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/window_classes.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

// Timer identifiers of 0 mean none to SetTimer.
UINT_PTR NativeTimerId(TimerId id) { return static_cast<UINT_PTR>(id) + 1; }

Point PointerNow() {
    POINT p{};
    if (!GetCursorPos(&p)) return {};
    return {p.x, p.y};
}

SOCKET NativeSocket(tcp::SocketHandle socket) { return static_cast<SOCKET>(socket); }

}  // namespace

EventWindow::EventWindow(HINSTANCE instance, HWND parent, AppEvents& events) : events_(events) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kEventWindowClass;
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, kEventWindowClass, "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, instance, this);
}

EventWindow::~EventWindow() { DestroyWindow(window_); }

LRESULT CALLBACK EventWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = WindowOwner<EventWindow>(window, message, lParam);
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT EventWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kTrayCallbackMessage:
            if (const std::optional<TrayEvent> event = TrayEventFromCallback(LOWORD(lParam), PointerNow())) {
                events_.ToApp([e = *event](App& app) { app.TrayEventArrived(e); });
            }
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case kSocketMessage:
            OnSocket(static_cast<tcp::SocketHandle>(wParam));
            return 0;
        case kJobMessage:
            posted_.RunAll();
            return 0;
        case kMenuChoiceMessage: {
            const MenuEntryChosen chosen{static_cast<MenuEntryId>(wParam), MenuSource::ProgramPopup};
            events_.ToApp([chosen](App& app) { app.TrayEventArrived(chosen); });
            return 0;
        }
        case kWakeMessage:
            events_.DeliverWaiting();
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void EventWindow::StartTimer(TimerId id, uint32_t ms) {
    Timer& timer = timers_[static_cast<std::size_t>(id)];
    timer.running = true;
    ++timer.generation;
    SetTimer(window_, NativeTimerId(id), ms, nullptr);
}

void EventWindow::StopTimer(TimerId id) {
    Timer& timer = timers_[static_cast<std::size_t>(id)];
    timer.running = false;
    ++timer.generation;
    KillTimer(window_, NativeTimerId(id));
}

void EventWindow::OnTimer(UINT_PTR nativeId) {
    KillTimer(window_, nativeId);
    if (nativeId == 0 || nativeId > timers_.size()) return;
    const auto id = static_cast<TimerId>(nativeId - 1);
    Timer& timer = timers_[nativeId - 1];
    if (!timer.running) return;  // a tick that was queued before the timer stopped
    timer.running = false;
    const uint32_t generation = timer.generation;
    events_.ToApp([this, id, generation](App& app) {
        if (timers_[static_cast<std::size_t>(id)].generation == generation) app.TimerFired(id);
    });
}

void EventWindow::WatchSocket(tcp::SocketHandle socket, Readiness readiness) {
    watched_[socket] = readiness;
    // Either way also posts at once when the socket is ready already.
    const long events = readiness == Readiness::Readable ? FD_READ | FD_CLOSE : FD_CONNECT | FD_WRITE;
    WSAAsyncSelect(NativeSocket(socket), window_, kSocketMessage, events);
}

void EventWindow::UnwatchSocket(tcp::SocketHandle socket) {
    if (watched_.erase(socket) == 0) return;
    // The socket stays non-blocking, as the link keeps it anyway.
    WSAAsyncSelect(NativeSocket(socket), window_, 0, 0);
}

bool EventWindow::Watched(tcp::SocketHandle socket) const { return watched_.contains(socket); }

// A message may be older than the socket's present use: Windows hands out a closed socket's number again, and
// a message of before the last watch may still be queued.
bool EventWindow::ReadyNow(tcp::SocketHandle socket) const {
    const auto found = watched_.find(socket);
    if (found == watched_.end()) return false;
    if (found->second == Readiness::Readable) return tcp::WaitReadable(socket, 0);
    return tcp::CheckConnect(socket) != tcp::ConnectProgress::Pending;
}

void EventWindow::OnSocket(tcp::SocketHandle socket) {
    if (!ReadyNow(socket)) return;
    events_.ToApp([this, socket](App& app) {
        if (Watched(socket)) app.SocketReady(socket);
    });
}

void EventWindow::PostJob(EventLoop::Job job) {
    if (posted_.Add([this, job = std::move(job)] { events_.Deliver(job); })) {
        PostMessageA(window_, kJobMessage, 0, 0);
    }
}

void EventWindow::PostMenuChoice(MenuEntryId id) {
    PostMessageA(window_, kMenuChoiceMessage, static_cast<WPARAM>(id), 0);
}

void EventWindow::PostWake() { PostMessageA(window_, kWakeMessage, 0, 0); }

}  // namespace kelvarin::win32
