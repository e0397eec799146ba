#include "platform/win32/app_events.h"

#include <utility>

namespace kelvarin::win32 {

AppEvents::AppEvents(std::function<void()> wake) : wake_(std::move(wake)) {}

void AppEvents::Deliver(Event event) {
    if (requests_ == 0 && waiting_.empty()) {
        event();
        return;
    }
    waiting_.push_back(std::move(event));
    // Inside a request the wake waits for its end; otherwise the event waits only behind the others.
    if (requests_ == 0) Wake();
}

void AppEvents::ToApp(std::function<void(App&)> event) {
    if (app_ == nullptr) return;
    Deliver([app = app_, event = std::move(event)] { event(*app); });
}

void AppEvents::DeliverWaiting() {
    woken_ = false;
    while (requests_ == 0 && !waiting_.empty()) {
        Event event = std::move(waiting_.front());
        waiting_.pop_front();
        event();
    }
}

void AppEvents::EndRequest() {
    if (--requests_ == 0 && !waiting_.empty()) Wake();
}

void AppEvents::Wake() {
    if (woken_) return;
    woken_ = true;
    wake_();
}

}  // namespace kelvarin::win32
