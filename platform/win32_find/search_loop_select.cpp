// Up to 64 connects of the probe, the search's own sockets and the wake socket: more than Winsock's
// default of 64 sockets in one select.
#define FD_SETSIZE 256
#include "platform/win32_find/search_loop_select.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cmath>

namespace kelvarin::win32 {
namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return in;
}

}  // namespace

// Opens a non-blocking UDP socket that other threads send to when they post a job. If a step
// fails, wake_ stays -1 and Run waits without it, running posted jobs whenever its wait ends.
SelectSearchLoop::SelectSearchLoop() {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return;
    // Port 0 has the system pick a free port; getsockname then puts the real one in `local`, for
    // Post to send to.
    sockaddr_in local = Loopback(0);
    int length = sizeof local;
    u_long on = 1;
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0 || ioctlsocket(s, FIONBIO, &on) != 0) {
        closesocket(s);
        return;
    }
    wake_ = static_cast<tcp::SocketHandle>(s);
    wakePort_ = ntohs(local.sin_port);
}

SelectSearchLoop::~SelectSearchLoop() {
    if (wake_ >= 0) closesocket(static_cast<SOCKET>(wake_));
}

// Holds one due time, so a second call replaces the first: at Now() 2.0, 1500 ms gives 3.5.
void SelectSearchLoop::WakeAfter(uint32_t ms) { due_ = Now() + ms / 1000.0; }
void SelectSearchLoop::StopWaking() { due_.reset(); }
void SelectSearchLoop::Watch(tcp::SocketHandle socket, discovery::Readiness readiness) { watched_[socket] = readiness; }
void SelectSearchLoop::Unwatch(tcp::SocketHandle socket) { watched_.erase(socket); }

double SelectSearchLoop::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// The job is queued before the datagram goes out, so the woken loop finds it. The sending socket
// is the call's own, which leaves wake_ to the loop's thread.
void SelectSearchLoop::Post(std::function<void()> job) {
    // Woken for every job: the loop drains its wake-up datagrams all at once anyway.
    posted_.Add(std::move(job));
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return;
    const sockaddr_in to = Loopback(wakePort_);
    sendto(s, "w", 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    closesocket(s);
}

// Each pass rebuilds the sets, since select overwrites them, waits, then runs jobs, socket
// deliveries and the timer in that order. `done` is asked only between passes.
void SelectSearchLoop::Run(discovery::TvSearch& search, const std::function<bool()>& done) {
    while (!done()) {
        fd_set readable;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        if (wake_ >= 0) FD_SET(static_cast<SOCKET>(wake_), &readable);
        for (const auto& [socket, readiness] : watched_) {
            if (readiness == discovery::Readiness::Readable) {
                FD_SET(static_cast<SOCKET>(socket), &readable);
            } else {
                // A connect that failed is reported here, not as writable.
                FD_SET(static_cast<SOCKET>(socket), &writable);
                FD_SET(static_cast<SOCKET>(socket), &failed);
            }
        }
        // Without anything to wait for, the posted jobs are looked at now and then.
        double wait = due_ ? std::max(0.0, *due_ - Now()) : 0.05;
        // Whole seconds, and the rest in microseconds: a wait of 2.75 gives 2 and 750000.
        timeval limit{static_cast<long>(wait), static_cast<long>(std::fmod(wait, 1.0) * 1e6)};
        // Winsock's select fails at once when given no socket, so Sleep does the waiting then.
        const bool any = readable.fd_count + writable.fd_count > 0;
        if (any) {
            select(0, &readable, &writable, &failed, &limit);
        } else {
            Sleep(static_cast<DWORD>(std::ceil(wait * 1000)));
            FD_ZERO(&readable);
        }
        if (wake_ >= 0 && FD_ISSET(static_cast<SOCKET>(wake_), &readable)) {
            char byte = 0;
            // Ends when recv has no datagram left. Draining comes before RunAll: a job added after
            // that leaves its datagram for the next select.
            while (recv(static_cast<SOCKET>(wake_), &byte, 1, 0) >= 0) {
            }
        }
        posted_.RunAll();
        // Copied first: a delivery may watch or unwatch sockets.
        std::vector<tcp::SocketHandle> ready;
        for (const auto& [socket, readiness] : watched_) {
            const auto s = static_cast<SOCKET>(socket);
            if (FD_ISSET(s, &readable) || FD_ISSET(s, &writable) || FD_ISSET(s, &failed)) ready.push_back(socket);
        }
        for (const tcp::SocketHandle socket : ready) {
            // An earlier delivery in this pass may have unwatched this socket.
            if (watched_.count(socket) != 0) search.SocketReady(socket);
        }
        if (due_ && Now() >= *due_) {
            // Cleared first, as TimerFired may set a new due time through WakeAfter, which a later
            // reset would wipe out.
            due_.reset();
            search.TimerFired();
        }
    }
}

}  // namespace kelvarin::win32
