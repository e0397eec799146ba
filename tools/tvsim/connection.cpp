#include "tools/tvsim/connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "tools/tvsim/frame_splitter.h"

namespace kelvarin::tvsim {
namespace {

enum class After { kKeepOpen, kClosed };

bool Pause(const StopSignal& stop, std::chrono::milliseconds delay) {
    return delay.count() <= 0 || WaitFor(-1, 0, stop, delay) == WaitResult::kTimedOut;
}

// Sends one reply the way the plan says. kClosed: the connection is over (closed here or failed).
After Answer(UniqueFd& fd, const ReplyPlan& plan, const StopSignal& stop, std::chrono::milliseconds sendTimeout) {
    if (plan.reply.empty()) return After::kKeepOpen;
    if (!Pause(stop, plan.delay)) return After::kClosed;
    const std::string_view reply = plan.oneByte ? std::string_view(plan.reply).substr(0, 1) : plan.reply;
    const std::size_t half = std::max<std::size_t>(1, reply.size() / 2);
    if (plan.resetMidReply) {
        SendAll(fd.Get(), reply.substr(0, half), stop, sendTimeout);
        CloseWithReset(fd);
        return After::kClosed;
    }
    if (plan.twoWrites && reply.size() > 1) {
        if (!SendAll(fd.Get(), reply.substr(0, half), stop, sendTimeout) || !Pause(stop, plan.gap) ||
            !SendAll(fd.Get(), reply.substr(half), stop, sendTimeout)) {
            return After::kClosed;
        }
    } else if (!SendAll(fd.Get(), reply, stop, sendTimeout)) {
        return After::kClosed;
    }
    return plan.closeAfter ? After::kClosed : After::kKeepOpen;
}

}  // namespace

void ServeConnection(UniqueFd fd, ServerState& state, const StopSignal& stop, std::chrono::milliseconds idleTimeout) {
    FrameSplitter splitter;
    char buffer[512];
    for (;;) {
        // Idle time counts from the end of the last exchange.
        const WaitResult ready = WaitFor(fd.Get(), POLLIN, stop, idleTimeout);
        if (ready != WaitResult::kReady) return;
        const ssize_t got = recv(fd.Get(), buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return;  // the client closed or reset the connection
        for (const std::string& frame : splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            if (Answer(fd, state.Handle(frame), stop, idleTimeout) == After::kClosed) return;
        }
    }
}

}  // namespace kelvarin::tvsim
