/*
 * Runs the App on Qt's loop: timers, sockets, logind's events and stop signals all reach it
 * through Deliver. That gate drops whatever comes before Start has set the App or after EndProgram
 * has begun. Post and PostJob queue their work and pass the same gate when it runs.
 */
#include "platform/qt_follow/follow_host.h"

#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/app/app.h"
#include "platform/console/console_host.h"

namespace kelvarin::qt {

FollowHost::FollowHost(posix::PosixProcess process)
    : process_(std::move(process)),
      loop_({.timerFired = [this](TimerId id) { Deliver([id](App& app) { app.TimerFired(id); }); },
             .socketReady =
                 [this](tcp::SocketHandle socket) { Deliver([socket](App& app) { app.SocketReady(socket); }); }}),
      logind_([this](PcEvent event) { Deliver([event](App& app) { app.PcEventArrived(event); }); }),
      stop_([this] { Deliver([](App& app) { app.WindowClosed(); }); }) {}

void FollowHost::Start(App& app) {
    app_ = &app;
    Deliver([](App& a) { a.Start(); });
}

// An exception from the App ends the program here instead of unwinding through Qt's loop.
void FollowHost::Deliver(const std::function<void(App&)>& entry) noexcept {
    if (ending_ || app_ == nullptr) return;
    entry(*app_);
}

void FollowHost::Post(std::function<void(App&)> entry) {
    loop_.PostJob([this, e = std::move(entry)] { Deliver(e); });
}

void FollowHost::MessageBox(const std::string& text, const std::string& title, BoxIcon /*icon*/) {
    ReportOnStderr(text, title);
}

void FollowHost::StartTvSearch(const TvSearchRequest& /*request*/) {
    // Queued, so the App hears the end after its own call has returned, not inside it.
    Post([](App& a) { a.TvSearchEnded({}); });
}

void FollowHost::PostJob(Job job) {
    loop_.PostJob([this, job = std::move(job)] { Deliver([&job](App& /*app*/) { job(); }); });
}

void FollowHost::EndProgram(int exitStatus) {
    ending_ = true;
    loop_.StopAll();
    // _Exit does not flush stdio, so buffered output would be lost without these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // Qt's objects are not taken down: the core has unloaded, and what the system holds for us goes with us.
    std::_Exit(exitStatus);
}

}  // namespace kelvarin::qt
