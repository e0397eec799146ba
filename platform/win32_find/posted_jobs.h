// Jobs handed to a search loop's thread by others (the description fetcher's threads), kept under a lock
// until the loop runs them.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvarin::win32 {

class PostedJobs {
public:
    // Any thread. True when no other job was waiting: the loop is to be woken.
    bool Add(std::function<void()> job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        return jobs_.size() == 1;
    }

    // The loop's thread: every job waiting, in the order given; jobs they add wait for the next call.
    void RunAll() {
        std::vector<std::function<void()>> jobs;
        {
            const std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        for (const std::function<void()>& job : jobs) job();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> jobs_;  // under mutex_
};

}  // namespace kelvarin::win32
