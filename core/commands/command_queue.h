// One TV command at a time, as the TVs ask: a command chosen while another is in flight (or its notice shows)
// waits here and runs, in the order chosen, once the ones before it have ended. A command is a job: it gets
// a `done` to call when it has ended, however many exchanges and notices that took.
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

    [[nodiscard]] bool Busy() const { return running_; }
    [[nodiscard]] std::size_t Waiting() const { return waiting_.size(); }

private:
    void Start(Job job);
    void JobEnded();

    bool running_ = false;
    std::deque<Job> waiting_;
};

}  // namespace kelvarin
