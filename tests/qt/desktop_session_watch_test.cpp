// The desktop's watch on a session bus of the test's own: a screen saver's ActiveChanged heard on both
// interfaces only while the lock is watched, and a bus and display that serve nothing of it.
#include "platform/qt/desktop_session_watch.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

// What the desktop's screen savers send, from a connection of their own.
void SendActiveChanged(const char* path, const char* interface, bool active) {
    QDBusConnection saver = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("saver"));
    QDBusMessage changed = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                      QStringLiteral("ActiveChanged"));
    changed << active;
    saver.send(changed);
}

// No display of either kind, for the idle time's sources; put back at the end.
struct NoDisplays {
    std::optional<std::string> x11 = Take("DISPLAY");
    std::optional<std::string> wayland = Take("WAYLAND_DISPLAY");
    ~NoDisplays() {
        if (x11) setenv("DISPLAY", x11->c_str(), 1);
        if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
    }
    static std::optional<std::string> Take(const char* name) {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        std::string kept = value;
        unsetenv(name);
        return kept;
    }
};

struct DesktopWatchFixture : ::testing::Test {
    std::vector<PcEvent> heard;
    DesktopSessionWatch watch{[this](PcEvent event) { heard.push_back(event); }};
    ~DesktopWatchFixture() override { watch.Watch({}); }
};

TEST_F(DesktopWatchFixture, TheScreenSaversAreHeardOnlyWhileTheLockIsWatched) {
    watch.Watch({.lock = true});
    RunUntil([] { return false; }, 0.2);  // the match rules reach the bus
    SendActiveChanged("/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    EXPECT_TRUE(heard.empty()) << "heard from inside the send";
    ASSERT_TRUE(RunUntil([this] { return heard.size() == 1; }));
    SendActiveChanged("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", false);
    ASSERT_TRUE(RunUntil([this] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<PcEvent>{PcEvent::Locked, PcEvent::Unlocked}));

    watch.Watch({.screen = true, .idleMinutes = 0});
    SendActiveChanged("/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(heard.size(), 2U) << "heard while the lock was not watched";
}

TEST_F(DesktopWatchFixture, WhereNothingServesItNothingIsHeardAndNothingFails) {
    const NoDisplays noDisplays;
    // Mutter's idle monitor is not on the bus: its absence is learned late, then no display is found.
    watch.Watch({.lock = true, .screen = true, .idleMinutes = 1});
    RunUntil([] { return false; }, 0.5);
    watch.Watch({.idleMinutes = 2});
    watch.Watch({});
    watch.Watch({.idleMinutes = 1});
    RunUntil([] { return false; }, 0.5);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace kelvarin::qt::testing
