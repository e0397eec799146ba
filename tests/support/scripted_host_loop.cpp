// The scripted host's loop: posted events, the poll loop's timers and sockets, and the reply windows that
// end as soon as the reply is in.
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/link/tv_link.h"
#include "tests/support/host_log_names.h"
#include "tests/support/scripted_host.h"

namespace kelvarin::testing {
namespace {

// The socket of this process that is connected to the loopback port: the TV link's, in a reply window.
int SocketConnectedTo(uint16_t port) {
    // The entries of /proc/self/fd are named by descriptor number. atoi turns "." and ".." into 0,
    // so the fd > 2 test drops them together with the standard streams.
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    int found = -1;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // getpeername fails for plain files and for sockets that are not connected. The family is
        // tested before the port, because sin_port means something only in an AF_INET address.
        if (fd > 2 && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port) {
            found = fd;
            break;
        }
    }
    closedir(folder);
    return found;
}

}  // namespace

// Kept out of line so that it has a frame of its own, below its caller's. Outside a Deliver
// stackBase_ is null and nothing is measured.
[[gnu::noinline]] void ScriptedHost::NoteStackDepth() {
    if (stackBase_ == nullptr) return;
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    // The stack grows towards lower addresses, so the depth is the base minus the current frame.
    if (here < stackBase_) deepestStack_ = std::max(deepestStack_, static_cast<std::size_t>(stackBase_ - here));
}

// --- the loop ---

void ScriptedHost::Post(const TrayEvent& event) {
    Post([this, event](App& app) {
        Note("event " + Describe(event));
        app.TrayEventArrived(event);
    });
}

void ScriptedHost::Post(std::function<void(App&)> event) { posted_.push_back(std::move(event)); }

// Calls can nest, as when a dialog dispatches events from within an event. The outermost call sets
// the stack base and turns ProgramEnded into exitStatus; inner calls pass the exception on, which
// unwinds the dialog as well.
void ScriptedHost::Deliver(const std::function<void(App&)>& event) {
    if (exitStatus || app_ == nullptr) return;
    const bool outermost = stackBase_ == nullptr;
    if (outermost) stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
    try {
        event(*app_);
    } catch (const ProgramEnded& ended) {
        if (!outermost) throw;  // ends the dialog's dispatch too, up to the loop
        exitStatus = ended.status;
    }
    if (outermost) stackBase_ = nullptr;
}

bool ScriptedHost::RunOnce(double limitSeconds) {
    if (exitStatus || app_ == nullptr) return false;
    ++turns_;
    if (!posted_.empty()) {
        // Taken off the queue before it runs, since the event may post others or dispatch the
        // queue itself.
        const std::function<void(App&)> event = std::move(posted_.front());
        posted_.pop_front();
        Deliver(event);
        return true;
    }
    if (!loop_.HasWork()) return false;
    // The loop's turn goes through Deliver too, so a program that ends in a timer or socket
    // handler sets exitStatus as one ending in a posted event does.
    Deliver([this, limitSeconds](App& app) { loop_.RunOnce(app, limitSeconds); });
    return true;
}

// An ended program counts as idle, so true does not mean that it still runs. Running out of time
// fails the test but does not stop it.
bool ScriptedHost::RunUntilIdle(double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!exitStatus && !Idle()) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ADD_FAILURE() << "the program was still busy after " << limitSeconds << " s";
            return false;
        }
        RunOnce(left);
    }
    return true;
}

bool ScriptedHost::RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The condition is tested before the exit status, so a turn that both meets it and ends the
    // program gives true.
    while (!done()) {
        if (exitStatus || std::chrono::steady_clock::now() >= deadline) return false;
        // Short turns, so that what the TV's threads do is seen soon.
        if (!RunOnce(0.005)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScriptedHost::DispatchWhileModal() {
    // The count is fixed at entry: with two events waiting, a third posted by the first stays for
    // a later call. The test for empty is needed because a nested dispatch may have taken some
    // already.
    for (std::size_t pending = posted_.size(); pending > 0 && !posted_.empty(); --pending) {
        const std::function<void(App&)> event = std::move(posted_.front());
        posted_.pop_front();
        Deliver(event);
    }
}

std::vector<uint32_t> ScriptedHost::StartsOf(TimerId id) const {
    std::vector<uint32_t> starts;
    for (const TimerStart& start : timerStarts) {
        if (start.id == id) starts.push_back(start.ms);
    }
    return starts;
}

// --- timers and sockets ---

void ScriptedHost::StartTimer(TimerId id, uint32_t ms) {
    NoteStackDepth();
    if (recording) timerStarts.push_back({id, ms});
    Note(std::string("timer ") + TimerName(id) + " " + std::to_string(ms));
    // The reply is awaited before the timer starts. An Exchange timer of another length passes
    // false, which takes back the setting of an earlier reply window.
    if (id == TimerId::Exchange && replyReady) {
        const bool replyWindow = ms == kReplyWindowMs;
        if (replyWindow) WaitForReply();
        loop_.SetInstant(TimerId::Exchange, replyWindow);
    }
    loop_.StartTimer(id, ms);
}

void ScriptedHost::StopTimer(TimerId id) {
    NoteStackDepth();
    Note(std::string("timer ") + TimerName(id) + " stopped");
    loop_.StopTimer(id);
}

void ScriptedHost::WaitForReply() {
    if (replyReady->beforeWait) replyReady->beforeWait();
    const int link = SocketConnectedTo(replyReady->tvPort);
    if (link < 0) return;
    pollfd ready{link, POLLIN, 0};
    // Rounded up, so 0.0015 s waits 2 ms and a tiny limit does not become 0, which would not wait.
    // The result is not needed: the timer is started next whether data came or time ran out.
    poll(&ready, 1, static_cast<int>(std::ceil(replyReady->longestWaitSeconds * 1000)));
}

void ScriptedHost::WatchSocket(tcp::SocketHandle socket, Readiness readiness) {
    NoteStackDepth();
    Note(readiness == Readiness::Readable ? "watch socket" : "watch socket connecting");
    loop_.WatchSocket(socket, readiness);
}

void ScriptedHost::UnwatchSocket(tcp::SocketHandle socket) {
    NoteStackDepth();
    Note("unwatch socket");
    loop_.UnwatchSocket(socket);
}

}  // namespace kelvarin::testing
