// One TV command at a time, as the TVs ask: a command chosen while another is in flight waits here and runs, in
// the order chosen, once the ones before it have ended. A command is a job: it holds the queue until it calls
// its `done`, which it does as soon as its talk with the TV is over. A notice does not hold the queue: what
// follows it within the same command comes back with a turn of its own, before the commands still waiting.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace kelvarin {

// Choices beyond this many waiting are dropped: a user who clicks this far ahead of the TV has lost count,
// and a TV given a long backlog would go on changing channels long after the clicks stopped.
inline constexpr std::size_t kMaxWaitingCommands = 8;

class CommandQueue {
public:
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;

    // Runs the job now when nothing is in flight, else queues it; false when it was dropped.
    bool Run(Job job);
    // The rest of a command that has had its turn (what follows a notice): now when nothing is in flight,
    // else next, after others that came back before it; never dropped.
    void RunNext(Job job);
    // Drops every command that waits (and what waits to follow a notice) and runs the job now when nothing is
    // in flight, else as soon as the exchange in flight has ended: what the PC needs before it sleeps.
    void RunFirst(Job job);

    [[nodiscard]] bool Busy() const { return running_; }
    // The commands chosen that wait; not what comes back after a notice.
    [[nodiscard]] std::size_t Waiting() const { return waiting_.size(); }

private:
    void Start(Job job);
    void JobEnded();

    bool running_ = false;
    std::deque<Job> following_;  // what follows notices, in the order they ended
    std::deque<Job> waiting_;
};

}  // namespace kelvarin
