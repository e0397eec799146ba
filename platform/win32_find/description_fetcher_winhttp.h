// The descriptions fetched with WinHTTP: plain GETs without proxy, cookies or redirects, each on a thread
// of its own that keeps to the search's limits of time and size, then read with XmlLite. The result is
// handed to the search on its loop's thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "core/discovery/description_fetcher.h"

namespace kelvarin::win32 {

class WinHttpDescriptionFetcher final : public discovery::DescriptionFetcher {
public:
    // `post` runs a job on the search's loop thread, later; it may be called from any thread.
    explicit WinHttpDescriptionFetcher(std::function<void(std::function<void()>)> post);
    ~WinHttpDescriptionFetcher() override;  // waits for the fetches under way, each within its time limit

    void Fetch(discovery::FetchId id, const std::string& url, const discovery::FetchLimits& limits,
               discovery::DescriptionReceiver& receiver) override;
    void Cancel(discovery::FetchId id) override;

private:
    std::function<void(std::function<void()>)> post_;
    void* session_ = nullptr;  // HINTERNET
    // The fetches whose result is still wanted; the loop's thread only.
    std::map<discovery::FetchId, discovery::DescriptionReceiver*> wanted_;
    // Each fetch's thread, and whether it is done: a fetcher that the program keeps joins those as it goes.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
    // Outlives this fetcher in jobs posted after it is gone: none is delivered then.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvarin::win32
