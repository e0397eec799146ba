// Kelvarin-remote.ini, beside Kelvarin.ini: where the remote window was put, whether it stays on top, the TV's
// hardware address for the wake-up packet, where that packet goes, and when the TV follows the PC. Kelvarin.ini
// keeps its six lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host/follow_pc_options.h"
#include "core/host/geometry.h"
#include "core/link/mac_address.h"

namespace kelvarin {

inline constexpr const char* kRemoteFileName = "Kelvarin-remote.ini";
// Wake-on-LAN's customary port ("discard").
inline constexpr uint16_t kDefaultWakePort = 9;
inline constexpr const char* kDefaultWakeBroadcast = "255.255.255.255";

struct RemoteFileContent {
    std::optional<Point> place;  // the window's top-left, screen pixels
    bool onTop = false;
    std::string tvAddress;  // the TV's address (dotted) that tvMac was learned for
    std::optional<MacAddress> tvMac;
    // Where the wake-up packet goes besides the TV's own address; both settable, for networks (and tests)
    // where the defaults do not reach the TV.
    uint16_t wakePort = kDefaultWakePort;
    std::string wakeBroadcast = kDefaultWakeBroadcast;
    FollowPcOptions follow;
    friend bool operator==(const RemoteFileContent&, const RemoteFileContent&) = default;
};

// Lines of "Name=value", in any order and under any section; what is missing or not understood keeps its default.
RemoteFileContent ParseRemoteFile(const std::string& text);
// CR LF lines, as Kelvarin.ini.
std::string FormatRemoteFile(const RemoteFileContent& content);

}  // namespace kelvarin
