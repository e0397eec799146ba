// The program's options for announcing the TV (--announce and the rest), beside its own.
#pragma once

#include <optional>
#include <vector>

#include "tools/tvsim/announcement.h"

namespace kelvarin::tvsim {

struct AnnounceRequest {
    bool on = false;
    AnnounceOptions options;
};

extern const char* const kAnnounceUsage;

// Takes the announcing options out of the command line: the arguments left for the TV's own options, argv[0]
// first; none after a message on stderr. Any of them turns announcing on. The description's name and model
// are the TV's own (--name, --model), which the program copies in.
std::optional<std::vector<char*>> TakeAnnounceOptions(int argc, char** argv, AnnounceRequest& request);

}  // namespace kelvarin::tvsim
