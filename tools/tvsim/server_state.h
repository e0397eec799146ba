// What the TV's thread shares with the test that drives it: the TV's state, the history of frames, the
// misbehaviour asked for, and the count of connections and magic packets. One lock guards it all.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {

using Clock = std::chrono::steady_clock;

// How one reply goes out.
struct ReplyPlan {
    std::string reply;  // nothing is sent when empty
    std::chrono::milliseconds delay{0};
    bool oneByte = false;
    bool resetMidReply = false;
    bool twoWrites = false;
    std::chrono::milliseconds gap{0};
    bool closeAfter = false;
};

struct Misbehaviour {
    std::chrono::milliseconds delay{0};
    bool twoWrites = false;
    std::chrono::milliseconds gap{0};
    bool oneByte = false;
    bool closeAfter = false;
    bool resetMidReply = false;
    bool neverAnswer = false;
};

class ServerState {
public:
    // Takes the model, the state at the start and the callbacks from `options`. `applied` is called with the
    // new state after each change, under the lock, so that nobody sees a state before it took effect.
    ServerState(Options& options, std::function<void(const TvState&)> applied);

    // Records the frame (CR included), answers it and says how the answer goes out. Called by the TV's thread.
    ReplyPlan Handle(const std::string& frame);

    std::vector<std::string> RawFrames() const;
    void ClearReceived();
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;

    TvState State() const;
    void Update(const std::function<void(TvState&)>& change);
    bool WaitForPower(bool on, std::chrono::milliseconds timeout) const;
    bool WaitForWarmUp(std::chrono::milliseconds timeout) const;

    // When a start or a warm-up under way is over; none when none is.
    std::optional<Clock::time_point> NextDue() const;
    // Turns the TV on when its start is over, and ends its warm-up when that is. Called by the TV's thread.
    void FinishDue(Clock::time_point now);
    // A magic packet for this TV came: it starts when in standby. Called by the TV's thread.
    void MagicPacket();
    int MagicPacketsReceived() const;
    bool WaitForMagicPackets(int count, std::chrono::milliseconds timeout) const;
    // Tells onEvent what happened, with the state now.
    void Report(const std::string& event);

    void SetReply(const std::string& command, const std::string& reply);
    void ClearReplies();
    void Misbehave(const std::function<void(Misbehaviour&)>& change);

    void RequireLogin(std::optional<LoginSetting> login);
    std::optional<LoginSetting> Login() const;
    // Called on the TV's thread after a login was answered.
    void LoginAnswered(const std::string& name, bool accepted);
    // The bytes a connection received, by the number ConnectionOpened gave it.
    void RecordWire(std::size_t connection, std::string_view bytes);
    std::vector<std::string> Wire() const;

    // The number of the new connection, counted from 0.
    std::size_t ConnectionOpened();
    void ConnectionClosed();
    int OpenConnections() const;
    int ConnectionsAccepted() const;
    bool WaitForOpenConnections(int count, std::chrono::milliseconds timeout) const;

private:
    // Every change of the state goes through here, with the lock held.
    void ChangeLocked(const std::function<void(TvState&)>& change);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    const TvModel model_;
    TvState state_;
    std::function<void(const TvState&)> applied_;
    std::optional<Clock::time_point> startDue_;
    std::optional<Clock::time_point> warmUpDue_;
    int magicPackets_ = 0;
    std::deque<std::string> frames_;
    std::size_t frameCount_ = 0;
    std::map<std::string, std::string> cannedReplies_;
    Misbehaviour misbehaviour_;
    int openConnections_ = 0;
    int connectionsAccepted_ = 0;
    std::function<void(const Exchange&)> onExchange_;  // called outside the lock
    std::optional<LoginSetting> login_;
    std::function<void(const std::string&, bool)> onLogin_;            // called outside the lock
    std::function<void(const std::string&, const TvState&)> onEvent_;  // called outside the lock
    std::deque<std::string> wires_;                                    // of the latest connections
    std::size_t firstWire_ = 0;                                        // the number of wires_.front()
};

}  // namespace kelvarin::tvsim
