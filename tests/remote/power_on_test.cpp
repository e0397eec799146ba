// Turning the TV on from the remote window and with /POWERON: POWR1 to a TV that allows it in standby; the
// wake-up packet to one that refuses, then POWR1; the advice when it never answers, within the wait's bound.
#include "core/remote/power_on.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

// These tests run the whole program against a simulated TV in standby or already on, and judge it
// by the commands the TV received, the errors reported, the timers started and the exit status.
// PowerOnSession ties the two sides together: it takes the TV's port, writes the settings that
// point at it, then starts the program. PowerOn() clicks the button and runs the program until
// that settles, so the checks after it see the finished result. Simulated timers and closed ports
// stand for a TV that stays silent.
const std::string kAdvice = std::string("Kelvarin :: Error: ") + kPowerOnAdvice;
const MacAddress kTvMac = {0x02, 0x4B, 0x56, 0x00, 0x00, 0x01};  // the simulated TV's

// In the cases here a powerOnSetting of 2 lets the TV take a connection in standby and 0 makes it
// refuse. The 300 ms start time puts a gap between accepting POWR1 and being on, so a test that
// needs the power on at once must set it to 0.
tvsim::Options StandbyTv(int powerOnSetting, bool wakesOnLan) {
    tvsim::Options options;
    options.standby = true;
    options.powerOnSetting = powerOnSetting;
    if (wakesOnLan) options.wakeOnLan = tvsim::WakeOnLanSetting{};
    options.model.startTime = milliseconds(300);
    return options;
}

// Kelvarin-remote.ini for the TV, written before the program starts.
using RemoteFileFor = std::function<std::string(const tvsim::SimulatedTv& tv)>;

// The program started in the tray (or with a command line) with the TV's settings.
struct PowerOnSession : Session {
    tvsim::SimulatedTv tv;

    // The order matters: the TV must have its port before either file can name it, and both files
    // must be in the folder before Start reads them. The remote file comes from a function rather
    // than a string because its text may need the TV's wake-up port, known only once tv exists.
    explicit PowerOnSession(tvsim::Options options, const RemoteFileFor& remoteFile = {},
                            const std::string& commandLine = "")
        : tv(std::move(options)) {
        if (remoteFile) folder.Write(kRemoteFileName, remoteFile(tv));
        WriteSettings(SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
        Start(commandLine);
    }
    // Where the wake-up packet goes: the simulated TV's own port (or one where nothing listens), and
    // `broadcast` for the broadcast address.
    static std::string WakeLines(uint16_t port, const std::string& broadcast = "127.0.0.1") {
        return "WakePort=" + std::to_string(port) + "\r\nWakeBroadcast=" + broadcast + "\r\n";
    }
    // Both lines are needed, since a TVMac without its TVAddress is dropped when the file is read.
    // The bytes are those of kTvMac.
    static std::string MacLines() { return "TVAddress=127.0.0.1\r\nTVMac=02:4B:56:00:00:01\r\n"; }
    int PowerOn() {
        return Run([](App& running) { running.RemoteButtonClicked(RemoteButtonId::PowerOn); });
    }
};

TEST(PowerOn, AStandbyThatAllowsItTakesPowerOnAtOnce) {
    PowerOnSession s(StandbyTv(2, false));
    s.PowerOn();
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"POWR1   "});
    // POWR1 is answered before the TV is up, so the power state is waited for rather than read at
    // once.
    EXPECT_TRUE(s.tv.WaitForPower(true, milliseconds(2000)));
    EXPECT_TRUE(s.host.Reports().empty());
    EXPECT_TRUE(s.host.StartsOf(TimerId::WakeWait).empty()) << "no wake-up for a TV that answered";
}

TEST(PowerOn, AStandbyThatRefusesIsWokenThenTakesPowerOn) {
    struct Case {
        const char* name;
        bool macRemembered;  // in Kelvarin-remote.ini; else in the neighbour table
    };
    for (const Case c : {Case{"the address remembered", true}, Case{"the address in the neighbour table", false}}) {
        SCOPED_TRACE(c.name);
        PowerOnSession s(StandbyTv(0, true), [&](const tvsim::SimulatedTv& tv) {
            return PowerOnSession::WakeLines(tv.WakeOnLanPort()) + (c.macRemembered ? PowerOnSession::MacLines() : "");
        });
        // The table is keyed by IP address and filled after the program has started, which is
        // early enough because the address is looked up when the TV has to be woken.
        if (!c.macRemembered) s.host.neighbours["127.0.0.1"] = kTvMac;
        s.PowerOn();
        EXPECT_GE(s.tv.MagicPacketsReceived(), 1);
        EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"POWR1   "}) << "the first one was refused";
        EXPECT_TRUE(s.tv.State().power);
        EXPECT_TRUE(s.host.Reports().empty());
        EXPECT_FALSE(s.app->FailureReported());
    }
}

TEST(PowerOn, ATvThatNeverAnswersGetsTheAdviceWithinTheWait) {
    struct Case {
        const char* name;
        bool macKnown;
        size_t probes;  // looks for the connection, kWakeProbeMs apart
    };
    const Case cases[] = {
        {"woken and silent", true, static_cast<size_t>(kWakeWaitSeconds * 1000 / kWakeProbeMs)},
        {"no address to wake it at", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerOnSession s(StandbyTv(0, false), [&](const tvsim::SimulatedTv& /*tv*/) {
            // Nothing listens on the wake-up port, so even a packet sent to the right hardware
            // address wakes nothing.
            return PowerOnSession::WakeLines(tvsim::ClosedPort()) + (c.macKnown ? PowerOnSession::MacLines() : "");
        });
        // The wait between probes passes without real time; the bound below is measured on the
        // host's own clock.
        s.host.SetInstant(TimerId::WakeWait, true);
        const double before = s.host.Clock();
        s.PowerOn();
        EXPECT_EQ(s.host.Reports(), std::vector<std::string>{kAdvice});
        // Without a hardware address there is nothing to wait for, so the advice comes with no
        // probe at all.
        EXPECT_EQ(s.host.StartsOf(TimerId::WakeWait).size(), c.probes);
        EXPECT_LE(s.host.Clock() - before, kWakeWaitSeconds + 2) << "bounded";
        EXPECT_TRUE(s.tv.Received().empty());
        EXPECT_TRUE(s.app->FailureReported());
        EXPECT_FALSE(s.app->Busy()) << "the next command may go";
    }
}

// The advice holds only the power-on: the user turns the TV on with its own remote, and "Allow turning on over the
// network" reaches it while the advice still shows.
TEST(PowerOn, TheButtonPressedDuringTheAdviceGoesOutAtOnce) {
    PowerOnSession s(StandbyTv(0, false),
                     [](const tvsim::SimulatedTv& /*tv*/) { return PowerOnSession::WakeLines(tvsim::ClosedPort()); });
    s.host.onNotice = nullptr;                      // the tray reports the end only when the user clicks the notice
    s.host.SetInstant(TimerId::NoticePass, false);  // and its 30 s do not pass while the TV answers
    s.host.Post([](App& app) { app.RemoteButtonClicked(RemoteButtonId::PowerOn); });
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.notices.size() == 1; }));
    s.tv.SetPower(true);
    s.host.Post([](App& app) { app.RemoteButtonClicked(RemoteButtonId::AllowNetworkPowerOn); });
    ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received() == std::vector<std::string>{"RSPW2   "}; }, 3))
        << "RSPW2 went out while the advice showed";
    EXPECT_EQ(s.host.noticeEnds, 0);
    s.host.Post(NoticeEnded{NoticeEndReason::Clicked});
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.Reports(), std::vector<std::string>{kAdvice});
    EXPECT_EQ(s.tv.State().powerOnMode, 2);
}

TEST(PowerOn, TheWakeUpGoesToTheBroadcastAddressAndTheTvs) {
    // A listener of the test's own stands for the broadcast address, on the same port as the TV's.
    const int broadcast = socket(AF_INET, SOCK_DGRAM, 0);
    // The function runs inside the constructor, after the TV has its port and before the program
    // starts, so the listener is bound before a packet can be sent.
    PowerOnSession s(StandbyTv(0, true), [&](const tvsim::SimulatedTv& tv) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(tv.WakeOnLanPort());
        // A second loopback address lets the listener share the port number with the TV's own
        // socket.
        inet_pton(AF_INET, "127.0.0.2", &at.sin_addr);
        EXPECT_EQ(bind(broadcast, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        return PowerOnSession::WakeLines(tv.WakeOnLanPort(), "127.0.0.2") + PowerOnSession::MacLines();
    });
    s.PowerOn();
    pollfd ready{broadcast, POLLIN, 0};
    // The bounded poll comes first because recv on this socket would block for good if no packet
    // came.
    ASSERT_EQ(poll(&ready, 1, 2000), 1);
    char packet[256];
    const ssize_t size = recv(broadcast, packet, sizeof packet, 0);
    close(broadcast);
    EXPECT_EQ(std::string(packet, static_cast<size_t>(size)), MagicPacket(kTvMac));
    // With the broadcast going elsewhere, the TV counts just the packet sent to its own address.
    EXPECT_EQ(s.tv.MagicPacketsReceived(), 1);
    EXPECT_TRUE(s.tv.State().power);
}

TEST(PowerOn, TheTvsAddressIsLearnedOnceACommandReachedIt) {
    tvsim::Options on;
    PowerOnSession s(on);
    // This differs from kTvMac, so finding it in the file shows that it came from the neighbour
    // table.
    s.host.neighbours["127.0.0.1"] = {0x34, 0xF6, 0x2D, 0x0A, 0x0B, 0x0C};
    s.Run([](App& app) { app.RemoteButtonClicked(RemoteButtonId::Mute); });
    s.Run([](App& app) { app.RemoteButtonClicked(RemoteButtonId::Mute); });
    const std::string file = s.folder.Read(kRemoteFileName);
    EXPECT_NE(file.find("TVAddress=127.0.0.1\r\nTVMac=34:F6:2D:0A:0B:0C\r\n"), std::string::npos) << file;
    EXPECT_EQ(s.host.Logged("neighbour table 127.0.0.1"), 1) << "the table is read once, not at every command";
    EXPECT_EQ(s.ReadSettings(), SettingsText("127.0.0.1", std::to_string(s.tv.Port()), "TV"))
        << "Kelvarin.ini keeps its six lines";
}

TEST(PowerOn, TheCommandLineTurnsItOnAndEnds) {
    struct Case {
        const char* name;
        int powerOnSetting;
        std::string commandLine;
        int status;
        std::vector<std::string> received;
    };
    const Case cases[] = {
        {"allowed in standby", 2, "/POWERON", 0, {"POWR1   "}},
        {"in any case", 2, "/poweron", 0, {"POWR1   "}},
        {"then a command, to a TV that starts at once", 2, "/POWERON /CMD=IAVD1", 0, {"POWR1   ", "IAVD1   "}},
        {"refused, nothing to wake it with", 0, "/POWERON", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvsim::Options options = StandbyTv(c.powerOnSetting, false);
        // The case with /CMD sends IAVD1 straight after POWR1, so the TV must be on without a
        // delay.
        options.model.startTime = milliseconds(0);
        PowerOnSession s(options, {}, c.commandLine);
        EXPECT_EQ(s.ExitStatus(), c.status);
        EXPECT_EQ(s.tv.Received(), c.received);
        // Success is silent; a status of 1 comes with the advice and nothing else.
        EXPECT_EQ(s.host.Reports(), c.status == 0 ? std::vector<std::string>{} : std::vector<std::string>{kAdvice});
        EXPECT_TRUE(s.host.iconMenus.empty()) << "no tray for a command line";
    }
}

}  // namespace
}  // namespace kelvarin::testing
