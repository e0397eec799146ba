/*
 * Turns the bytes of one client into timed writes on its socket. The caller polls for Events until
 * Deadline and then calls Service, which reads, has the splitter cut the bytes into frames and
 * queues them. Take answers one frame at a time, as a login line through Say or as a command
 * through Plan, and both only append steps. RunDueSteps alone writes, in queue order, so a close
 * or reset comes after the bytes queued before it. A false result travels up through Service to
 * end the connection.
 */
#include "tools/tvsim/connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace kelvarin::tvsim {

Connection::Connection(UniqueFd fd, std::chrono::milliseconds idleTimeout, Clock::time_point now, std::size_t number,
                       std::optional<LoginSetting> login)
    : fd_(std::move(fd)), idleTimeout_(idleTimeout), lastActivity_(now), number_(number), login_(std::move(login)) {
    if (!login_) return;
    phase_ = Phase::kName;
    Say("Login:", now);
    if (login_->closeAfterPrompt) steps_.push_back({Step::Kind::kClose, {}, steps_.back().due});
}

short Connection::Events() const {
    if (blocked_) return POLLOUT;
    // While a reply is under way the next command waits in the socket, as it would with a real TV.
    return steps_.empty() && frames_.empty() ? POLLIN : 0;
}

std::optional<Clock::time_point> Connection::Deadline() const {
    // A blocked step's due time has already passed, so returning it would make the caller's poll
    // spin. Only the idle limit counts then.
    if (!steps_.empty() && !blocked_) return steps_.front().due;
    if (idleTimeout_.count() > 0) return lastActivity_ + idleTimeout_;
    return std::nullopt;
}

bool Connection::Service(short revents, Clock::time_point now, ServerState& state) {
    if (Events() == POLLIN && (revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !Read(now, state)) return false;
    if (blocked_ && (revents & (POLLOUT | POLLHUP | POLLERR)) != 0) blocked_ = false;
    for (;;) {
        if (!RunDueSteps(now)) return false;
        // The next frame waits until all steps are done, which keeps replies in command order. A
        // command without a reply plans no steps, so the next one is taken in the same call.
        if (!steps_.empty() || frames_.empty()) break;
        const std::string frame = std::move(frames_.front());
        frames_.pop_front();
        Take(frame, now, state);
    }
    // Idle time counts from the end of the last exchange, or from the last progress of a reply that the
    // client does not read.
    const bool waitingForClient = steps_.empty() || blocked_;
    // With an idle limit of 1 s, a reply planned 3 s ahead does not end the connection, since the
    // delay is the TV's own and not the client's.
    return !(waitingForClient && idleTimeout_.count() > 0 && now - lastActivity_ >= idleTimeout_);
}

bool Connection::Read(Clock::time_point now, ServerState& state) {
    std::array<char, 4096> buffer{};
    const ssize_t got = recv(fd_.Get(), buffer.data(), buffer.size(), 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;  // the client has closed its side
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
    state.RecordWire(number_, bytes);
    for (std::string& frame : splitter_.Feed(bytes)) {
        frames_.push_back(std::move(frame));
    }
    lastActivity_ = now;
    return true;
}

void Connection::Take(const std::string& frame, Clock::time_point now, ServerState& state) {
    if (phase_ == Phase::kCommands) {
        Plan(state.Handle(frame), now);
        return;
    }
    // The line without its CR, and without the LF of a client that ends its lines with CR LF.
    std::string line = frame.substr(0, frame.size() - 1);
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
    if (phase_ == Phase::kName) {
        givenName_ = std::move(line);
        phase_ = Phase::kPassword;
        Say("Password:", now);
        return;
    }
    // Name and password are judged together, so a wrong name is still asked for its password.
    const bool accepted = givenName_ == login_->name && line == login_->password;
    state.LoginAnswered(givenName_, accepted);
    if (accepted) {
        phase_ = Phase::kCommands;
        Say("OK", now);
        return;
    }
    Say("ERR", now);
    steps_.push_back({Step::Kind::kClose, {}, steps_.back().due});
}

void Connection::Say(const std::string& text, Clock::time_point now) {
    const std::string bytes = text + login_->lineEnd;
    if (!login_->splitPrompts) {
        steps_.push_back({Step::Kind::kSend, bytes, now});
        return;
    }
    // With a line end of CR LF, "Login:" makes 8 bytes: "Logi" goes now and "n:" with the line end
    // after splitGap.
    const std::size_t half = bytes.size() / 2;
    steps_.push_back({Step::Kind::kSend, bytes.substr(0, half), now});
    steps_.push_back({Step::Kind::kSend, bytes.substr(half), now + login_->splitGap});
}

void Connection::Plan(const ReplyPlan& plan, Clock::time_point now) {
    if (plan.reply.empty()) return;
    const Clock::time_point start = now + plan.delay;
    const std::string_view reply = plan.oneByte ? std::string_view(plan.reply).substr(0, 1) : plan.reply;
    // At least 1, because half of a one-byte reply would be 0. Sending no bytes returns 0, which
    // RunDueSteps takes for a lost client, and the reset would not be reached.
    const std::size_t half = std::max<std::size_t>(1, reply.size() / 2);
    Clock::time_point last = start;
    if (plan.resetMidReply) {
        steps_.push_back({Step::Kind::kSend, std::string(reply.substr(0, half)), start});
        steps_.push_back({Step::Kind::kReset, {}, start});
        return;
    }
    if (plan.twoWrites && reply.size() > 1) {
        last = start + plan.gap;
        steps_.push_back({Step::Kind::kSend, std::string(reply.substr(0, half)), start});
        steps_.push_back({Step::Kind::kSend, std::string(reply.substr(half)), last});
    } else {
        steps_.push_back({Step::Kind::kSend, std::string(reply), start});
    }
    if (plan.closeAfter) steps_.push_back({Step::Kind::kClose, {}, last});
}

bool Connection::RunDueSteps(Clock::time_point now) {
    while (!steps_.empty() && steps_.front().due <= now) {
        Step& step = steps_.front();
        if (step.kind == Step::Kind::kReset) {
            CloseWithReset(fd_);
            return false;
        }
        if (step.kind == Step::Kind::kClose) return false;
        // Without MSG_NOSIGNAL, writing to a socket that the client has closed would raise SIGPIPE
        // and by default end the whole process.
        const ssize_t sent = send(fd_.Get(), step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            blocked_ = true;
            return true;
        }
        if (sent <= 0) return false;  // the client is gone
        lastActivity_ = now;
        step.bytes.erase(0, static_cast<std::size_t>(sent));
        // The socket took only part. The rest stays at the front with its old due time, so it goes
        // out before later steps once poll reports room.
        if (!step.bytes.empty()) {
            blocked_ = true;
            return true;
        }
        steps_.pop_front();
    }
    return true;
}

}  // namespace kelvarin::tvsim
