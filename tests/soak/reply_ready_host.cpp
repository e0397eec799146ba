/*
 * Ends a wait once the TV link is readable and moves the unspent time into a clock offset, so
 * callers still see the whole window pass.
 */
#include "tests/soak/reply_ready_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kelvarin::testing {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void ReplyReadyHost::MessageBox(const std::string& text, const std::string& title, BoxIcon /*icon*/) {
    messages.push_back(title + ": " + text);
}

void ReplyReadyHost::WaitForEvents(double seconds) {
    const double start = SteadySeconds();
    if (onWait) onWait();
    const int link = form != nullptr ? form->TVSocketHandle() : 0;
    if (link > 0) {
        pollfd p{link, POLLIN, 0};
        // Rounded up, as 0.4 ms cut to 0 would make poll return at once.
        poll(&p, 1, static_cast<int>(std::ceil(std::min(seconds, longestRealWaitSeconds) * 1000)));
    }
    const double waited = SteadySeconds() - start;
    // A 0.2 s wait answered after 0.05 s adds 0.15 s.
    if (waited < seconds) skippedSeconds_ += seconds - waited;
}

double ReplyReadyHost::Clock() { return SteadySeconds() + skippedSeconds_; }

}  // namespace kelvarin::testing
