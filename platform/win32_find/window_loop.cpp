#include "platform/win32_find/window_loop.h"

#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <utility>

#include "core/link/tcp.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

constexpr const char* kLoopWindowClass = "KelvarinLoop";
constexpr UINT kSocketMessage = WM_APP + 1;  // WSAAsyncSelect's: wParam the socket
constexpr UINT kPostedMessage = WM_APP + 2;  // jobs wait in posted_

HWND Native(void* window) { return static_cast<HWND>(window); }

// Timer identifiers of 0 mean none to SetTimer.
UINT_PTR NativeTimerId(TimerId id) { return static_cast<UINT_PTR>(id) + 1; }

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* loop = WindowOwner<WindowLoop>(window, message, lParam);
    if (loop == nullptr || (message != WM_TIMER && message != kSocketMessage && message != kPostedMessage)) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    loop->Handle(message, wParam);
    return 0;
}

HWND MakeWindow(WindowLoop* loop) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kLoopWindowClass;
    RegisterClassExA(&windowClass);  // fails harmlessly for the second loop: the class is there
    return CreateWindowExA(0, kLoopWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, loop);
}

}  // namespace

WindowLoop::WindowLoop(Deliveries deliveries) : deliveries_(std::move(deliveries)), window_(MakeWindow(this)) {}

WindowLoop::~WindowLoop() {
    for (const auto& [socket, readiness] : watched_) WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), 0, 0);
    if (window_ != nullptr) DestroyWindow(Native(window_));
}

void WindowLoop::StartTimer(TimerId id, uint32_t ms) {
    Timer& timer = timers_[static_cast<std::size_t>(id)];
    timer.running = true;
    ++timer.starts;
    SetTimer(Native(window_), NativeTimerId(id), ms, nullptr);
}

void WindowLoop::StopTimer(TimerId id) {
    Timer& timer = timers_[static_cast<std::size_t>(id)];
    timer.running = false;
    ++timer.starts;
    KillTimer(Native(window_), NativeTimerId(id));
}

double WindowLoop::Clock() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

void WindowLoop::WatchSocket(tcp::SocketHandle socket, Readiness readiness) {
    watched_[socket] = readiness;
    // Either way also posts at once when the socket is ready already.
    const long events = readiness == Readiness::Readable ? FD_READ | FD_CLOSE : FD_CONNECT | FD_WRITE;
    WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), kSocketMessage, events);
}

void WindowLoop::UnwatchSocket(tcp::SocketHandle socket) {
    if (watched_.erase(socket) == 0) return;
    // The socket stays non-blocking, as its owners keep it anyway.
    WSAAsyncSelect(static_cast<SOCKET>(socket), Native(window_), 0, 0);
}

void WindowLoop::PostJob(Job job) {
    if (posted_.Add(std::move(job))) PostMessageA(Native(window_), kPostedMessage, 0, 0);
}

void WindowLoop::Handle(unsigned message, uintptr_t wParam) {
    switch (message) {
        case WM_TIMER:
            OnTimer(wParam);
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

void WindowLoop::OnTimer(uintptr_t nativeId) {
    // One-shot: the first tick stops it.
    KillTimer(Native(window_), nativeId);
    if (nativeId == 0 || nativeId > timers_.size()) return;
    Timer& timer = timers_[nativeId - 1];
    if (!timer.running) return;  // a tick that was queued before the timer stopped
    timer.running = false;
    deliveries_.timerFired(static_cast<TimerId>(nativeId - 1));
}

// A message may be older than the socket's present use: Windows hands out a closed socket's number again, and
// a message of before the last watch may still be queued. So the socket is asked whether it is ready that way
// now.
void WindowLoop::OnSocket(tcp::SocketHandle socket) {
    const auto found = watched_.find(socket);
    if (found == watched_.end()) return;
    const bool ready = found->second == Readiness::Readable
                           ? tcp::WaitReadable(socket, 0)
                           : tcp::CheckConnect(socket) != tcp::ConnectProgress::Pending;
    if (ready) deliveries_.socketReady(socket);
}

}  // namespace kelvarin::win32
