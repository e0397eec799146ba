// Small POSIX socket helpers of the simulated TV.
#pragma once

#include <cstdint>
#include <string>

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

// Readable for poll once raised, until cleared; the TV's thread polls it.
class EventSignal {
public:
    EventSignal();  // throws std::system_error
    void Raise();
    void Clear();
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

// Closes with a reset (RST) instead of the orderly end.
void CloseWithReset(UniqueFd& fd);

// A TCP socket bound to address:port (0: ephemeral); throws std::system_error. The port is bound by its
// number even when 0 asks for any, so that the socket keeps it while it stops and starts listening.
UniqueFd BindTcp(const std::string& address, uint16_t port);
// A non-blocking UDP socket bound to address:port (0: ephemeral); throws std::system_error.
UniqueFd BindUdp(const std::string& address, uint16_t port);
uint16_t LocalPort(int fd);

// Throws std::system_error for errno with `what`.
[[noreturn]] void ThrowErrno(const char* what);

}  // namespace kelvarin::tvsim
