#include "core/link/host_lookup.h"

#include <mutex>
#include <thread>
#include <utility>

#include "core/link/tcp.h"

namespace kelvarin {

// Shared by the lookup's thread and the loop: the thread posts through `loop` only while it is set, and the
// posted answer runs only while the lookup has not been given up.
struct HostLookup::Handover {
    std::mutex mutex;
    LinkHost* loop = nullptr;  // under mutex; none once given up
    Answer answer;             // the loop's thread alone
};

void HostLookup::Start(const std::string& host, Answer answer) {
    Cancel();
    auto handover = std::make_shared<Handover>();
    handover->loop = &loop_;
    handover->answer = std::move(answer);
    pending_ = handover;
    std::thread([handover, host] {
        std::string dotted = tcp::ResolveHostAddress(host);
        const std::lock_guard lock(handover->mutex);
        if (handover->loop == nullptr) return;
        handover->loop->PostJob([handover, dotted = std::move(dotted)] {
            Answer deliver;
            {
                const std::lock_guard onLoop(handover->mutex);
                if (handover->loop == nullptr) return;
                handover->loop = nullptr;
                deliver = std::move(handover->answer);
            }
            deliver(dotted);
        });
    }).detach();
}

void HostLookup::Cancel() {
    if (!pending_) return;
    {
        const std::lock_guard lock(pending_->mutex);
        pending_->loop = nullptr;
    }
    pending_.reset();
}

}  // namespace kelvarin
