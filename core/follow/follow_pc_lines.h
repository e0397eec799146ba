// The options of "With this PC..." as lines of Kelvarin-remote.ini, in a section of their own.
#pragma once

#include <string>

#include "core/host/follow_pc_options.h"
#include "core/settings/item_reader.h"

namespace kelvarin {

inline constexpr uint32_t kMaxIdleMinutes = 1440;  // a day
inline constexpr uint8_t kLastPcInput = 8;         // IAVD8

// Takes the line into `options` when it is one of theirs (a value not understood keeps the option as it is);
// false when the line is not theirs.
bool ReadFollowPcLine(const NamedValue& field, FollowPcOptions& options);
// The section and its lines, CR LF; nothing while every option is as it is until chosen, so that the files of
// those who never chose one stay as they were.
std::string FormatFollowPcLines(const FollowPcOptions& options);

}  // namespace kelvarin
