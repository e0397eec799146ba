// The way from the windows' procedures to the App. Windows dispatches messages inside some of the App's
// requests (the menu's loop, a shell that calls back while it takes a record, COM's wait for the taskbar), so
// an event can arrive while the App is still in the handler that made the request. It waits then, and goes to
// the App from the message loop once that request has returned; events keep their order.
#pragma once

#include <deque>
#include <functional>

namespace kelvarin {
class App;
}

namespace kelvarin::win32 {

class AppEvents {
public:
    using Event = std::function<void()>;

    // `wake` posts a message whose handling calls DeliverWaiting.
    explicit AppEvents(std::function<void()> wake);

    // While one of these lives, the host is carrying out a request of the App's.
    class Request {
    public:
        explicit Request(AppEvents& events) : events_(events) { ++events_.requests_; }
        ~Request() { events_.EndRequest(); }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

    private:
        AppEvents& events_;
    };

    // The App that the events of ToApp go to; until then they are dropped.
    void Attach(App& app) { app_ = &app; }

    // Runs the event now, or after the current request and the events that wait before it.
    void Deliver(Event event);
    // The same, for an event of the App's.
    void ToApp(std::function<void(App&)> event);
    // Runs the events that wait, in their order, as long as no request is being carried out.
    void DeliverWaiting();
    // Whether a request is being carried out: what comes now reaches the App after its end.
    [[nodiscard]] bool InRequest() const { return requests_ > 0; }

private:
    void EndRequest();
    void Wake();

    App* app_ = nullptr;
    std::function<void()> wake_;
    std::deque<Event> waiting_;
    int requests_ = 0;
    bool woken_ = false;  // a wake message is on its way
};

}  // namespace kelvarin::win32
