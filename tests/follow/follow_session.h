// The program with a simulated TV on loopback and the options of "With this PC..." as lines of
// Kelvarin-remote.ini; what the PC does arrives as the host delivers it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "core/settings/remote_file.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {

struct FollowLine {
    const char* key;
    const char* value;
};

// The section of the options, as a user (or another program) would write it.
inline std::string FollowLines(std::initializer_list<FollowLine> lines) {
    std::string text = "[Following the PC]\r\n";
    for (const FollowLine& line : lines) text += std::string(line.key) + "=" + line.value + "\r\n";
    return text;
}

// The frames as the TV receives them: eight characters, no CR.
inline const std::string kAskInput = "IAVD?   ";
inline const std::string kAskPower = "POWR?   ";
inline const std::string kOff = "POWR0   ";
inline const std::string kOn = "POWR1   ";

struct FollowSession : Session {
    tvsim::SimulatedTv tv;

    // `port`: where the settings point instead of the TV (one where nothing listens, or nothing answers).
    explicit FollowSession(const std::string& remoteFile, tvsim::Options options = {},
                           const std::string& commandLine = "", std::optional<uint16_t> port = std::nullopt)
        : tv(std::move(options)) {
        folder.Write(kRemoteFileName, remoteFile);
        WriteSettings(SettingsText("127.0.0.1", std::to_string(port.value_or(tv.Port())), "TV"));
        Start(commandLine);
        host.log.clear();
    }
    // What the PC does, as the host delivers it from its loop, and all that follows.
    int Pc(PcEvent event) {
        return Run([event](App& running) { running.PcEventArrived(event); });
    }
    void PostPc(PcEvent event) {
        host.Post([event](App& running) { running.PcEventArrived(event); });
    }
};

}  // namespace kelvarin::testing
