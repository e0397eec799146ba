// A simulated TV on loopback: a real TCP server that speaks the TV's IP-control protocol and can be told to
// misbehave, so that the link can be tried and tested without a TV.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/tv_model.h"
#include "tools/tvsim/tv_state.h"
#include "tools/tvsim/wake_on_lan.h"

namespace kelvarin::tvsim {

// One command as handled: what came in, what goes out (empty when nothing is sent), the state after it.
struct Exchange {
    std::string command;  // the frame without its CR
    std::string reply;    // with its CR
    TvState state;
};

// A TV with a login ID and password set. On connect it sends "Login:", takes a line (up to CR) as the
// name, sends "Password:", takes a line as the password, and answers "OK" to the right pair, after which
// it takes commands; a wrong pair gets "ERR" and the connection is closed. Each prompt and answer ends
// with `lineEnd`.
struct LoginSetting {
    std::string name = {};
    std::string password = {};
    std::string lineEnd = "\r\n";
    // Each prompt and answer in two TCP writes, the first half then the rest, `splitGap` apart.
    bool splitPrompts = false;
    std::chrono::milliseconds splitGap{30};
    // The connection is closed right after the first prompt.
    bool closeAfterPrompt = false;
};

// A TV that wakes from standby on a magic packet sent to it over UDP on its own address.
struct WakeOnLanSetting {
    MacAddress mac = kDefaultMac;
    uint16_t port = 0;  // 0: an ephemeral port, see WakeOnLanPort(); senders commonly use 9
};

struct Options {
    uint16_t port = 0;  // 0: an ephemeral port, see Port()
    std::string bindAddress = "127.0.0.1";
    int volume = 20;
    int maxVolume = 60;
    int idleTimeoutMs = 180000;  // a connection idle this long is closed; 0 or less: never
    // Called on the TV's thread after each command.
    std::function<void(const Exchange&)> onExchange = nullptr;
    // None: the TV takes commands at once.
    std::optional<LoginSetting> login = std::nullopt;
    // Called on the TV's thread after each login: the name given and whether the pair was right.
    std::function<void(const std::string& name, bool accepted)> onLogin = nullptr;
    TvModel model = {};
    bool standby = false;    // starts in standby
    int powerOnSetting = 2;  // RSPW at the start: in standby, 2 takes connections and POWR1
    // The external input shown at the start, 1..the model's inputs (IAVDn); 0: the analogue tuner. Throws
    // std::out_of_range when the model has no such input.
    int input = 0;
    // None: magic packets are not listened for.
    std::optional<WakeOnLanSetting> wakeOnLan = std::nullopt;
    // Called on the TV's thread for what happens without a command (a magic packet, the end of a start), with
    // the state after it.
    std::function<void(const std::string& event, const TvState& state)> onEvent = nullptr;
};

// In standby without RSPW2, and while it starts, the port refuses connections; the connections already taken
// stay and get the standby's answers, and those not yet taken are reset.
class SimulatedTv {
public:
    // Listening when the constructor returns (unless it starts in a standby that takes no connections, when
    // the port is held all the same); throws std::system_error when an address cannot be bound.
    explicit SimulatedTv(Options options = {});
    // Stops, joins its threads and closes every socket, also while clients are connected.
    ~SimulatedTv();
    SimulatedTv(const SimulatedTv&) = delete;
    SimulatedTv& operator=(const SimulatedTv&) = delete;

    uint16_t Port() const;

    // Every frame received, in order: the bytes before the CR (8 characters from a well-behaved client).
    // The history keeps the latest kHistoryLimit frames.
    std::vector<std::string> Received() const;
    // The same frames with their CR, byte for byte.
    std::vector<std::string> RawFrames() const;
    // Forgets the history; the count that WaitForCommands waits for starts again from 0.
    void ClearReceived();
    // True once at least `count` frames arrived since the start or the last ClearReceived.
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;

    TvState State() const;
    void SetState(const TvState& state);  // taken as given, nothing is checked
    void SetVolume(int volume);
    void SetPower(bool on);  // also ends a start or a warm-up under way
    // True once the power is `on` (a start under way is not on yet; a warm-up under way is).
    bool WaitForPower(bool on, std::chrono::milliseconds timeout) const;
    // True once the TV is on and takes every command: its start and its warm-up are over.
    bool WaitForWarmUp(std::chrono::milliseconds timeout) const;

    // As when the network between the client and the TV is gone (the PC's network still down after a wake):
    // for `duration` from now the port refuses connections and magic packets are lost; the connections open
    // now are reset. The TV's own state goes on as it was.
    void LeaveNetwork(std::chrono::milliseconds duration);

    // The UDP port that magic packets are taken on; 0 without Options::wakeOnLan.
    uint16_t WakeOnLanPort() const;
    // Magic packets for this TV's address received since the start, whatever the TV's state.
    int MagicPacketsReceived() const;
    // True once at least `count` of them came.
    bool WaitForMagicPackets(int count, std::chrono::milliseconds timeout) const;

    // A canned reply for one command (e.g. "VOLM????" -> "101\r"), sent instead of the state's answer; the
    // state does not change. An empty reply means the TV stays silent on that command.
    void SetReply(const std::string& command8, const std::string& reply);
    void ClearReplies();

    // Misbehaviour, settable and resettable at any time from any thread; each applies to the commands that
    // arrive after it is set. They combine in this order: silence (NeverAnswer, an empty canned reply) sends
    // nothing at all; otherwise the delay, then the cut to one byte, then either the reset after the first
    // half or the two writes, then the close.
    void AnswerAfter(std::chrono::milliseconds delay);  // 0: answer at once
    // The reply in two TCP writes, the first half then the rest, `gap` apart.
    void AnswerInTwoReads(bool on, std::chrono::milliseconds gap = std::chrono::milliseconds(50));
    void AnswerOneByte(bool on);                    // only the first byte of the reply
    void AnswerErrTo(const std::string& command8);  // "ERR\r" to that command; ClearReplies() undoes it
    void CloseAfterAnswer(bool on);                 // close the connection right after the reply
    void ResetMidReply(bool on);                    // the first half of the reply, then a reset (RST)
    void NeverAnswer(bool on);                      // read and record, never answer, keep the connection

    // The login asked of the connections accepted from now on; none: no login.
    void RequireLogin(std::optional<LoginSetting> login);
    // Every byte that each connection received, login lines included, oldest connection first (the
    // latest kHistoryLimit connections, each up to kWireLimit bytes).
    std::vector<std::string> Wire() const;

    int OpenConnections() const;      // connections open on the TV's side now
    int ConnectionsAccepted() const;  // since the start
    // True once exactly `count` connections are open.
    bool WaitForOpenConnections(int count, std::chrono::milliseconds timeout) const;

    static constexpr std::size_t kHistoryLimit = 10000;
    static constexpr std::size_t kWireLimit = 64 * 1024;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// A loopback port on which nothing listens, so that a connect is refused; it stays so while the process runs.
uint16_t ClosedPort();

// A loopback listener that never accepts and whose accept queue is full, so that a further connect hangs (its
// SYN is not answered) until the client gives up.
class NeverAcceptingServer {
public:
    NeverAcceptingServer();  // throws std::system_error on failure
    ~NeverAcceptingServer();
    NeverAcceptingServer(const NeverAcceptingServer&) = delete;
    NeverAcceptingServer& operator=(const NeverAcceptingServer&) = delete;

    uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    std::vector<int> fillers_;  // our own connections that keep the queue full
    uint16_t port_ = 0;
};

}  // namespace kelvarin::tvsim
