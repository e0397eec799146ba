#include "core/commands/command_queue.h"

#include <utility>

namespace kelvarin {

bool CommandQueue::Run(Job job) {
    if (!running_) {
        Start(std::move(job));
        return true;
    }
    if (waiting_.size() >= kMaxWaitingCommands) return false;
    waiting_.push_back(std::move(job));
    return true;
}

void CommandQueue::RunNext(Job job) {
    if (!running_) {
        Start(std::move(job));
        return;
    }
    following_.push_back(std::move(job));
}

void CommandQueue::RunFirst(Job job) {
    waiting_.clear();
    following_.clear();
    RunNext(std::move(job));
}

void CommandQueue::Start(Job job) {
    running_ = true;
    // A job that ends at once (an input box cancelled) starts the next one from here: at most
    // kMaxWaitingCommands deep.
    job([this] { JobEnded(); });
}

void CommandQueue::JobEnded() {
    running_ = false;
    std::deque<Job>& next = following_.empty() ? waiting_ : following_;
    if (next.empty()) return;
    Job job = std::move(next.front());
    next.pop_front();
    Start(std::move(job));
}

}  // namespace kelvarin
