#include "core/discovery/probe_answer.h"

namespace kelvarin::discovery {
namespace {

// The TV's answers are a value of a few characters; its model names are the longest.
constexpr std::size_t kLongestAnswer = 32;
// Enough for a prompt with some line ends before it.
constexpr std::size_t kLookedAt = 64;

bool IsPrintableLine(std::string_view line) {
    if (line.empty() || line.size() > kLongestAnswer) return false;
    for (const char c : line) {
        if (c < 32 || c > 126) return false;
    }
    return true;
}

}  // namespace

ProbeReading ReadProbeAnswer(std::string_view received, bool queried) {
    const std::string_view head = received.substr(0, kLookedAt);
    if (head.find("Login:") != std::string_view::npos || head.find("Password:") != std::string_view::npos) {
        return {ProbeAnswer::Tv, {}};
    }
    if (!queried) {
        const bool lineEnded = head.find_first_of("\r\n") != std::string_view::npos;
        return {lineEnded || received.size() >= kLookedAt ? ProbeAnswer::NotTv : ProbeAnswer::Incomplete, {}};
    }
    const std::size_t cr = head.find('\r');
    if (cr == std::string_view::npos) {
        return {received.size() >= kLookedAt ? ProbeAnswer::NotTv : ProbeAnswer::Incomplete, {}};
    }
    const std::string_view line = head.substr(0, cr);
    // A web server answers any line with its status line.
    if (!IsPrintableLine(line) || line.substr(0, 5) == "HTTP/") return {ProbeAnswer::NotTv, {}};
    if (line == "ERR" || line == "OK") return {ProbeAnswer::Tv, {}};
    return {ProbeAnswer::Tv, std::string(line)};
}

}  // namespace kelvarin::discovery
