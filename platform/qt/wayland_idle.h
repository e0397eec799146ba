// The user's idle time from the Wayland compositor, on a connection of our own: ext-idle-notify-v1 where the
// compositor has it, else KDE's idle protocol (KWin, and wlroots compositors before ext-idle-notify). The
// compositor's timer runs it; nothing is polled.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/qt/idle_source.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_callback;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace kelvarin::qt {

class WaylandIdle final : public QObject, public IdleSource {
    Q_OBJECT
public:
    // Null without a Wayland display to connect to; else the compositor's globals are asked for, and `absent`
    // follows when it has neither protocol.
    static std::unique_ptr<WaylandIdle> Open(IdleAsk ask);
    ~WaylandIdle() override;

    // What the compositor's events call; public for the protocol's C listeners only.
    void Global(wl_registry* registry, uint32_t name, const char* interface);
    void GlobalsListed();
    void Heard(PcEvent event) { heardNow_.push_back(event); }

private:
    WaylandIdle(IdleAsk ask, wl_display* display);
    void Dispatch();
    void Lost();

    IdleAsk ask_;
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_callback* listed_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
    QSocketNotifier* readable_ = nullptr;
    bool lacking_ = false;  // the compositor has neither protocol
    // Events are delivered after libwayland's dispatch has returned, so that nothing of ours runs inside its frames.
    std::vector<PcEvent> heardNow_;
};

}  // namespace kelvarin::qt
