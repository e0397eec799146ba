// The Qt host and the form it serves, in a settings folder of their own, as the program puts them together.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/app/frmMain.h"
#include "platform/qt/qt_host.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::qt::testing {

struct HostFixture {
    kelvarin::testing::TempFolder folder;
    QtHost host{{}, folder.Path()};
    frmMain form{host};

    HostFixture() { host.Attach(form); }
};

// Runs the event loop until `done` holds or the seconds are up; whether it held.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > static_cast<qint64>(seconds * 1000)) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Types text key by key, as a keyboard would; unlike QTest::keyClicks, beyond ASCII too.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

// Runs `answer` on the first modal box or popup that opens from now on: it must close what it found.
inline void WhenOpened(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, find, answer] {
        QWidget* w = find();
        if (w == nullptr || !w->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        answer(w);
    });
    poll->start(10);
}

}  // namespace kelvarin::qt::testing
