#include "platform/qt/wayland_idle.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"

namespace kelvarin::qt {
namespace {

WaylandIdle* Of(void* data) { return static_cast<WaylandIdle*>(data); }

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/) {
    Of(data)->Global(registry, name, interface);
}
void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

void OnListed(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) { Of(data)->GlobalsListed(); }
const wl_callback_listener kListedListener = {OnListed};

void OnIdled(void* data, ext_idle_notification_v1* /*notification*/) { Of(data)->Heard(PcEvent::Idle); }
void OnResumed(void* data, ext_idle_notification_v1* /*notification*/) { Of(data)->Heard(PcEvent::InputAgain); }
const ext_idle_notification_v1_listener kNotificationListener = {OnIdled, OnResumed};

void OnKdeIdle(void* data, org_kde_kwin_idle_timeout* /*timeout*/) { Of(data)->Heard(PcEvent::Idle); }
void OnKdeResumed(void* data, org_kde_kwin_idle_timeout* /*timeout*/) { Of(data)->Heard(PcEvent::InputAgain); }
const org_kde_kwin_idle_timeout_listener kKdeTimeoutListener = {OnKdeIdle, OnKdeResumed};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, 1));
}

}  // namespace

std::unique_ptr<WaylandIdle> WaylandIdle::Open(IdleAsk ask) {
    // Without WAYLAND_DISPLAY libwayland would try a default socket, which an X11 session may have left behind.
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return nullptr;
    return std::unique_ptr<WaylandIdle>(new WaylandIdle(std::move(ask), display));
}

WaylandIdle::WaylandIdle(IdleAsk ask, wl_display* display) : ask_(std::move(ask)), display_(display) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    listed_ = wl_display_sync(display_);
    wl_callback_add_listener(listed_, &kListedListener, this);
    wl_display_flush(display_);
    readable_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &WaylandIdle::Dispatch);
}

WaylandIdle::~WaylandIdle() {
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeTimeout_ != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (listed_ != nullptr) wl_callback_destroy(listed_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void WaylandIdle::Global(wl_registry* registry, uint32_t name, const char* interface) {
    if (seat_ == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
        seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface);
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        notifier_ = Bind<ext_idle_notifier_v1>(registry, name, &ext_idle_notifier_v1_interface);
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        kdeIdle_ = Bind<org_kde_kwin_idle>(registry, name, &org_kde_kwin_idle_interface);
    }
}

void WaylandIdle::GlobalsListed() {
    wl_callback_destroy(listed_);
    listed_ = nullptr;
    if (seat_ != nullptr && notifier_ != nullptr) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ask_.milliseconds, seat_);
        ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
    } else if (seat_ != nullptr && kdeIdle_ != nullptr) {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, ask_.milliseconds);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeTimeoutListener, this);
    } else {
        lacking_ = true;
    }
}

void WaylandIdle::Dispatch() {
    if (wl_display_dispatch(display_) < 0) {
        Lost();
        return;
    }
    wl_display_flush(display_);
    std::vector<PcEvent> heard;
    heard.swap(heardNow_);
    for (PcEvent event : heard) ask_.heard(event);
    if (lacking_) Lost();
}

void WaylandIdle::Lost() {
    readable_->setEnabled(false);
    ask_.absent();
}

}  // namespace kelvarin::qt
