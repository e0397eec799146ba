/*
 * Maps a key code to a log name by testing the digits, the volume keys and the menu key first,
 * then a table of consecutive navigation codes.
 */
#include "tools/tvsim/remote_keys.h"

#include <array>
#include <string_view>

#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {
namespace {

constexpr int kLastDigit = 9;
constexpr int kMenu = 38;
constexpr int kFirstNavigation = 40;
constexpr std::array<std::string_view, 7> kNavigation = {"up", "down", "left", "right", "OK", "return", "exit"};

}  // namespace

std::string RemoteKeyName(int key) {
    if (key >= 0 && key <= kLastDigit) return "digit " + std::to_string(key);
    if (key == kRemoteKeyVolumeDown) return "volume down";
    if (key == kRemoteKeyVolumeUp) return "volume up";
    if (key == kMenu) return "menu";
    // Key 44 gives index 4, "OK"; key 39 gives -1, which must be rejected before the unsigned
    // cast.
    const int navigation = key - kFirstNavigation;
    if (navigation >= 0 && navigation < static_cast<int>(kNavigation.size())) {
        return std::string(kNavigation[static_cast<std::size_t>(navigation)]);
    }
    return {};
}

}  // namespace kelvarin::tvsim
