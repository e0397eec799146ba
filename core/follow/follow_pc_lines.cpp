/*
 * Turns the follow options into ini lines and back. One table of keys and bool members serves both
 * directions, while the idle minutes, the PC's input and the choice for a TV that cannot tell have
 * branches of their own. Reading takes one line at a time and keeps no state between lines, so
 * their order does not matter, and an option no line names keeps what the caller put there.
 */
#include "core/follow/follow_pc_lines.h"

#include <optional>

#include "core/commands/text_to_int16.h"

namespace kelvarin {
namespace {

// Pairs a line's key with the member it stands for, so a switch added to the table is both read
// and written.
struct Switch {
    const char* key;
    bool FollowPcOptions::*option;
};

constexpr Switch kSwitches[] = {
    {"FollowOffAtSleep", &FollowPcOptions::offAtSleep},
    {"FollowOffAtShutdown", &FollowPcOptions::offAtShutdown},
    {"FollowOffAtLock", &FollowPcOptions::offAtLock},
    {"FollowOffWhenIdle", &FollowPcOptions::offWhenIdle},
    {"FollowOnAtWake", &FollowPcOptions::onAtWake},
    {"FollowOnAtUnlock", &FollowPcOptions::onAtUnlock},
    {"FollowOnlyWhenShowingPc", &FollowPcOptions::onlyWhenShowingPc},
};

constexpr const char* kIdleMinutesKey = "FollowIdleMinutes";
constexpr const char* kPcInputKey = "FollowPcInput";
constexpr const char* kWhenTvCannotTellKey = "FollowWhenTvCannotTell";
constexpr const char* kLeaveIt = "leave";
constexpr const char* kTurnOffAnyway = "off";

// Both bounds count as inside: with 1 and 1440, "1440" passes, while "0" and "1441" give nullopt.
std::optional<int> NumberWithin(const std::string& value, int lowest, int highest) {
    const std::optional<int16_t> number = TextToInt16(value);
    if (!number || *number < lowest || *number > highest) return std::nullopt;
    return *number;
}

}  // namespace

bool ReadFollowPcLine(const NamedValue& field, FollowPcOptions& options) {
    for (const Switch& each : kSwitches) {
        if (field.name != each.key) continue;
        // A value such as "yes" changes nothing, yet the line still counts as taken.
        if (field.value == "0" || field.value == "1") options.*each.option = field.value == "1";
        return true;
    }
    if (field.name == kIdleMinutesKey) {
        const auto minutes = NumberWithin(field.value, 1, static_cast<int>(kMaxIdleMinutes));
        if (minutes) options.idleMinutes = static_cast<uint32_t>(*minutes);
        return true;
    }
    if (field.name == kPcInputKey) {
        const auto input = NumberWithin(field.value, kNoInput, kLastPcInput);
        if (input) options.pcInput = static_cast<uint8_t>(*input);
        return true;
    }
    if (field.name == kWhenTvCannotTellKey) {
        if (field.value == kLeaveIt) options.whenTvCannotTell = WhenTvCannotTell::LeaveIt;
        if (field.value == kTurnOffAnyway) options.whenTvCannotTell = WhenTvCannotTell::TurnOffAnyway;
        return true;
    }
    return false;
}

std::string FormatFollowPcLines(const FollowPcOptions& options) {
    // Once one option differs, the whole section is written, defaults too: offAtSleep alone also
    // yields FollowIdleMinutes=15 and FollowWhenTvCannotTell=leave.
    if (options == FollowPcOptions{}) return {};
    const std::string crlf = "\r\n";
    std::string text = "[Following the PC]" + crlf;
    for (const Switch& each : kSwitches)
        text += std::string(each.key) + "=" + (options.*each.option ? "1" : "0") + crlf;
    text += std::string(kIdleMinutesKey) + "=" + std::to_string(options.idleMinutes) + crlf;
    text += std::string(kPcInputKey) + "=" + std::to_string(options.pcInput) + crlf;
    text += std::string(kWhenTvCannotTellKey) + "=" +
            (options.whenTvCannotTell == WhenTvCannotTell::TurnOffAnyway ? kTurnOffAnyway : kLeaveIt) + crlf;
    return text;
}

}  // namespace kelvarin
