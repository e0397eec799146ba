// The user's idle time from the X server's MIT-SCREEN-SAVER extension, on a connection of our own. The server
// tells the idle time only when asked: it is asked once when the time asked for can first have passed, and
// then each second while the user is idle, to hear the input again.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/qt/idle_source.h"

struct _XDisplay;

namespace kelvarin::qt {

class X11Idle final : public QObject, public IdleSource {
    Q_OBJECT
public:
    // Null without an X display that has the extension.
    static std::unique_ptr<X11Idle> Open(IdleAsk ask);
    ~X11Idle() override;

private:
    X11Idle(IdleAsk ask, _XDisplay* display);
    // The time since the last input; 0 where the server does not tell.
    unsigned long IdleMs();
    void Check();

    IdleAsk ask_;
    _XDisplay* display_;
    QTimer next_;
    bool idle_ = false;
};

}  // namespace kelvarin::qt
