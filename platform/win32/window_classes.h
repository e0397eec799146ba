// Window class names of the program's own windows; the Wine test driver finds them by these.
#pragma once

namespace kelvarin::win32 {

inline constexpr const char* kSettingsWindowClass = "KelvarinSettings";
inline constexpr const char* kEventWindowClass = "KelvarinEvents";
inline constexpr const char* kRemoteWindowClass = "KelvarinRemote";
inline constexpr const char* kPowerWindowClass = "KelvarinPower";

}  // namespace kelvarin::win32
