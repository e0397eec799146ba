// Small POSIX socket helpers shared by the simulated TV's threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin::tvsim {

// Owns one file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    int Release();
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// Raised at shutdown: every wait of every thread also watches it.
class StopSignal {
public:
    StopSignal();  // throws std::system_error
    void Raise();
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

enum class WaitResult { kReady, kTimedOut, kStopped };

// Waits until `fd` has the poll `events` (POLLIN, POLLOUT), the stop signal is raised or the time is up.
// A negative `fd` only waits. A negative timeout waits without end.
WaitResult WaitFor(int fd, short events, const StopSignal& stop, std::chrono::milliseconds timeout);

// Writes all bytes to a non-blocking socket; false when the peer is gone, the stop signal is raised or the
// peer has read nothing for `timeout`.
bool SendAll(int fd, std::string_view bytes, const StopSignal& stop, std::chrono::milliseconds timeout);

// Closes with a reset (RST) instead of the orderly end.
void CloseWithReset(UniqueFd& fd);

// A TCP socket bound to address:port (0: ephemeral); throws std::system_error.
UniqueFd BindTcp(const std::string& address, uint16_t port);
uint16_t LocalPort(int fd);

// Throws std::system_error for errno with `what`.
[[noreturn]] void ThrowErrno(const char* what);

}  // namespace kelvarin::tvsim
