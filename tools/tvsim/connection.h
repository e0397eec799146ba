// One client connection of the simulated TV. All connections are served by the TV's one thread, so that
// commands are taken in the order in which they arrived, also across connections; each connection keeps
// its own timers for late and split replies, so that one slow reply holds up no other client.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "tools/tvsim/frame_splitter.h"
#include "tools/tvsim/server_state.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {

class Connection {
public:
    // `fd`: a connected, non-blocking socket. An idle time of 0 or less never closes the connection.
    // `number`: the connection's, for the record of its bytes. With a login, the prompt goes out first.
    Connection(UniqueFd fd, std::chrono::milliseconds idleTimeout, Clock::time_point now, std::size_t number,
               std::optional<LoginSetting> login);

    int Fd() const { return fd_.Get(); }
    // What to poll for: input while no reply is under way, output while a reply waits for room.
    short Events() const;
    // When Service must run again even if poll reports nothing.
    std::optional<Clock::time_point> Deadline() const;
    // Reads, answers and writes what is due. False when the connection is over; the socket is then closed.
    bool Service(short revents, Clock::time_point now, ServerState& state);
    // Closes the socket with a reset (RST), as a peer gone from the network is seen once it comes back.
    void Reset() { CloseWithReset(fd_); }

private:
    struct Step {
        enum class Kind { kSend, kReset, kClose } kind;
        std::string bytes;  // for kSend: what is left to write
        Clock::time_point due;
    };

    enum class Phase { kName, kPassword, kCommands };

    bool Read(Clock::time_point now, ServerState& state);
    // A frame is a login line until the login is through, then a command.
    void Take(const std::string& frame, Clock::time_point now, ServerState& state);
    // A prompt or an answer of the login, split in two writes when asked.
    void Say(const std::string& text, Clock::time_point now);
    void Plan(const ReplyPlan& plan, Clock::time_point now);
    // Carries out the steps that are due; false when the connection ended.
    bool RunDueSteps(Clock::time_point now);

    UniqueFd fd_;
    std::chrono::milliseconds idleTimeout_;
    Clock::time_point lastActivity_;
    FrameSplitter splitter_;
    std::deque<std::string> frames_;  // received, not yet answered
    std::deque<Step> steps_;          // of the reply under way
    bool blocked_ = false;            // a send is waiting for room in the socket
    std::size_t number_;
    std::optional<LoginSetting> login_;
    Phase phase_ = Phase::kCommands;
    std::string givenName_;
};

}  // namespace kelvarin::tvsim
