#include "platform/win32_find/search_loop_window.h"

#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include "core/link/tcp.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

constexpr const char* kSearchWindowClass = "KelvarinSearch";
constexpr UINT kSocketMessage = WM_APP + 1;  // WSAAsyncSelect's: wParam the socket
constexpr UINT kPostedMessage = WM_APP + 2;  // jobs wait in posted_

HWND Native(void* window) { return static_cast<HWND>(window); }

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* loop = WindowOwner<WindowSearchLoop>(window, message, lParam);
    if (loop == nullptr || (message != WM_TIMER && message != kSocketMessage && message != kPostedMessage)) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    loop->Handle(message, wParam, lParam);
    return 0;
}

HWND MakeWindow(WindowSearchLoop* loop) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kSearchWindowClass;
    RegisterClassExA(&windowClass);  // fails harmlessly for the second loop: the class is there
    return CreateWindowExA(0, kSearchWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, loop);
}

// Whether the socket is ready that way now. A message may be older than the socket's present use: Windows
// hands out a closed socket's number again, and a message of before the last Watch may still be queued.
// Sockets are watched for writing only while they connect.
bool ReadyNow(tcp::SocketHandle socket, discovery::Readiness readiness) {
    if (readiness == discovery::Readiness::Readable) return tcp::WaitReadable(socket, 0);
    return tcp::CheckConnect(socket) != tcp::ConnectProgress::Pending;
}

}  // namespace

WindowSearchLoop::WindowSearchLoop() : window_(MakeWindow(this)) {}

WindowSearchLoop::~WindowSearchLoop() {
    for (const auto& [socket, readiness] : watched_) WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), 0, 0);
    if (window_ != nullptr) DestroyWindow(Native(window_));
}

void WindowSearchLoop::WakeAfter(uint32_t ms) {
    StopWaking();
    // Ids count up from 1 (0 means none to SetTimer).
    lastTimer_ = lastTimer_ == UINTPTR_MAX ? 1 : lastTimer_ + 1;
    timer_ = lastTimer_;
    SetTimer(Native(window_), timer_, ms, nullptr);
}

void WindowSearchLoop::StopWaking() {
    if (timer_ != 0) KillTimer(Native(window_), timer_);
    timer_ = 0;
}

void WindowSearchLoop::Watch(tcp::SocketHandle socket, discovery::Readiness readiness) {
    watched_[socket] = readiness;
    // Either way also posts at once when the socket is ready already.
    const long events = readiness == discovery::Readiness::Readable ? FD_READ | FD_CLOSE : FD_CONNECT | FD_WRITE;
    WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), kSocketMessage, events);
}

void WindowSearchLoop::Unwatch(tcp::SocketHandle socket) {
    if (watched_.erase(socket) == 0) return;
    // The socket stays non-blocking, as the search keeps it anyway.
    WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), 0, 0);
}

double WindowSearchLoop::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void WindowSearchLoop::Post(std::function<void()> job) {
    if (posted_.Add(std::move(job))) PostMessageA(Native(window_), kPostedMessage, 0, 0);
}

void WindowSearchLoop::Handle(unsigned message, uintptr_t wParam, intptr_t /*lParam*/) {
    switch (message) {
        case WM_TIMER:
            // One-shot; a tick of a timer replaced or stopped meanwhile is dropped.
            KillTimer(Native(window_), wParam);
            if (wParam != timer_) return;
            timer_ = 0;
            if (search_ != nullptr) search_->TimerFired();
            return;
        case kSocketMessage:
            OnSocket(static_cast<tcp::SocketHandle>(wParam));
            return;
        case kPostedMessage:
            posted_.RunAll();
            return;
        default:
            return;
    }
}

void WindowSearchLoop::OnSocket(tcp::SocketHandle socket) {
    const auto it = watched_.find(socket);
    if (it == watched_.end() || search_ == nullptr || !ReadyNow(socket, it->second)) return;
    search_->SocketReady(socket);
}

}  // namespace kelvarin::win32
