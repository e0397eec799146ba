// The Qt host and the App it serves, in a settings folder of their own, as the program puts them together.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/app/app.h"
#include "platform/qt/qt_host.h"
#include "tests/support/temp_folder.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::qt::testing {

struct HostFixture {
    kelvarin::testing::TempFolder folder;
    QtHost host{folder.Path()};
    App app{host.Parts(), CommandLineRequest{}};

    // A start without Kelvarin.ini searches for TVs: here on loopback alone, never on the machine's LAN.
    HostFixture() {
        discovery::SearchOptions loopbackOnly;
        loopbackOnly.interfaces = {"lo"};
        loopbackOnly.includeLoopback = true;
        loopbackOnly.probe = false;
        host.SetSearchOptions(loopbackOnly);
        host.Attach(app);
    }

    // Starts with settings for a TV on loopback in the analogue mode: the program goes to the tray, when the
    // desktop has one.
    void StartInTray(uint16_t port) {
        folder.Write("Kelvarin.ini", "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=" + std::to_string(port) +
                                         "\r\n\r\n[State]\r\nChannelMode=TV\r\n");
        host.Start();
    }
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

// Runs the event loop until the TV has received `count` commands in all; whether it did within the seconds.
// The program's exchanges with the TV go on in the event loop, so a test must not block it while it waits.
inline bool TvReceives(const tvsim::SimulatedTv& tv, std::size_t count, double seconds = 5.0) {
    return RunUntil([&tv, count] { return tv.Received().size() >= count; }, seconds);
}

// Types text key by key, as a keyboard would; unlike QTest::keyClicks, beyond ASCII too.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

// Runs `answer` on the first modal box or popup that opens from now on: it must close what it found.
// The watches of WhenOpened that are still waiting; they end with the test that set them.
inline QObject& PendingWatches() {
    static QObject* const watches = new QObject;
    return *watches;
}

// Ends each test's watches, so that one for a box that never opened answers none of the next test's boxes.
class EndWatchesWithEachTest final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        for (QObject* watch : PendingWatches().children()) delete watch;
    }
};

inline void WhenOpened(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& answer) {
    auto* poll = new QTimer(&PendingWatches());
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
