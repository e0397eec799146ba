// The program's options for announcing the TV (--announce and the rest), beside its own.
#pragma once

#include <string_view>

#include "tools/tvsim/announcement.h"

namespace kelvarin::tvsim {

struct AnnounceRequest {
    bool on = false;
    AnnounceOptions options;
};

extern const char* const kAnnounceUsage;

// "--announce", the one option without a value; true when `name` is it.
bool TakeAnnounceFlag(std::string_view name, AnnounceRequest& request);

enum class OptionTaken { No, Yes, BadValue };
// One of the options with a value; any of them turns announcing on.
OptionTaken TakeAnnounceOption(std::string_view name, std::string_view value, AnnounceRequest& request);

}  // namespace kelvarin::tvsim
