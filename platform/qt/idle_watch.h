// The user's idle time, asked of the desktop only while minutes are asked for: GNOME's mutter where it serves
// its idle monitor, else the Wayland compositor, else the X server; where none of them tells, nothing is heard.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/host/pc_power.h"
#include "platform/qt/idle_source.h"

namespace kelvarin::qt {

class IdleWatch {
public:
    // `heard` gets Idle and InputAgain from Qt's event loop.
    explicit IdleWatch(std::function<void(PcEvent)> heard);
    ~IdleWatch();

    // 0 stops listening.
    void Listen(uint32_t minutes);

private:
    enum class Way { Mutter, Wayland, X11, None };
    void Try(Way way);
    IdleAsk Ask(Way next);

    std::function<void(PcEvent)> heard_;
    uint32_t minutes_ = 0;
    // Bumped at each change, so that a source's late word of its absence is not taken for the one now asked.
    uint32_t asked_ = 0;
    std::unique_ptr<IdleSource> source_;
    // What the sources' late words are delivered through, queued, never inside the source that gives them.
    QObject context_;
};

}  // namespace kelvarin::qt
