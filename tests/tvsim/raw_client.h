// A bare loopback TCP client for the simulated TV's tests: it shows exactly what arrives and how the
// connection ends, without the program's own link in between; and the magic packet that wakes the TV.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin::tvsim::testing {

using std::chrono::milliseconds;

inline constexpr milliseconds kPatience{3000};  // far longer than anything on loopback should take

enum class Ending { kOpen, kClosed, kReset };

class RawClient {
public:
    // Connected on return; throws std::system_error. A receive buffer size other than 0 is set before connecting.
    explicit RawClient(uint16_t port, int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Send(std::string_view bytes);
    // "cmd" + CR, then the reply up to its CR (or what came within the patience).
    std::string Ask(std::string_view command8);
    // Reads until `count` bytes came, the connection ended or the time is up.
    std::string ReadBytes(std::size_t count, milliseconds timeout = kPatience);
    // Reads until a CR came.
    std::string ReadReply(milliseconds timeout = kPatience) { return ReadUntil('\r', timeout); }
    // The bytes of one recv once something is there; empty when the time is up or the connection ended.
    std::string ReadOnce(milliseconds timeout = kPatience);
    // True when nothing at all is waiting right now.
    bool NothingWaiting();
    // Reads and drops bytes until the connection ends or the time is up.
    Ending WaitForEnd(milliseconds timeout = kPatience);
    Ending Ended() const { return ending_; }
    std::string Received() const { return received_; }  // every byte read so far
    void ShutdownWrite();
    void Reset();  // close with RST

private:
    std::string ReadUntil(char last, milliseconds timeout);
    // One recv after waiting up to `timeout`; false when nothing more can come.
    bool ReadSome(milliseconds timeout, std::string& into);

    int fd_ = -1;
    Ending ending_ = Ending::kOpen;
    std::string received_;
};

// True when a non-blocking connect to the loopback port neither succeeds nor fails within `timeout`.
bool ConnectHangs(uint16_t port, milliseconds timeout);
// The errno of a blocking connect to the loopback port, 0 when it connected.
int ConnectError(uint16_t port);
// One UDP datagram to address:port; throws std::system_error.
void SendDatagram(uint16_t port, std::string_view bytes, const char* address = "127.0.0.1");
// Six 0xFF bytes and the address `repetitions` times (16 in a whole one), written out here rather than taken
// from the code under test.
std::string MagicPacket(const std::array<uint8_t, 6>& mac, int repetitions = 16);

}  // namespace kelvarin::tvsim::testing
