#include "platform/qt/x11_idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <utility>

namespace kelvarin::qt {
namespace {

// While idle, how soon input is heard.
constexpr int kInputCheckMs = 1000;

}  // namespace

std::unique_ptr<X11Idle> X11Idle::Open(IdleAsk ask) {
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11Idle>(new X11Idle(std::move(ask), display));
}

X11Idle::X11Idle(IdleAsk ask, Display* display) : ask_(std::move(ask)), display_(display) {
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &X11Idle::Check);
    // The user may have been idle for a while already.
    next_.start(0);
}

X11Idle::~X11Idle() { XCloseDisplay(display_); }

unsigned long X11Idle::IdleMs() {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) return 0;
    const unsigned long idleMs = XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info) ? info->idle : 0;
    XFree(info);
    return idleMs;
}

void X11Idle::Check() {
    const unsigned long idleMs = IdleMs();
    const unsigned long askedMs = ask_.milliseconds;
    if (idleMs >= askedMs) {
        if (!idle_) {
            idle_ = true;
            ask_.heard(PcEvent::Idle);
        }
        next_.start(kInputCheckMs);
        return;
    }
    if (idle_) {
        idle_ = false;
        ask_.heard(PcEvent::InputAgain);
    }
    next_.start(static_cast<int>(askedMs - idleMs));
}

}  // namespace kelvarin::qt
