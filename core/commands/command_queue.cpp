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

void CommandQueue::Start(Job job) {
    running_ = true;
    // A job that ends at once (an input box cancelled) starts the next one from here: at most
    // kMaxWaitingCommands deep.
    job([this] { JobEnded(); });
}

void CommandQueue::JobEnded() {
    running_ = false;
    if (waiting_.empty()) return;
    Job next = std::move(waiting_.front());
    waiting_.pop_front();
    Start(std::move(next));
}

}  // namespace kelvarin
