#pragma once

namespace kelvarin {

// True when a display server answers where DISPLAY or WAYLAND_DISPLAY point. A variable left over from
// another session (an old ssh login, say) names no server; the desktop host would then abort instead of
// sending a command from the command line.
bool DisplayReachable();

}  // namespace kelvarin
