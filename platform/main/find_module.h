#pragma once

#include <string>
#include <vector>

#include "core/platform.h"

namespace kelvarin {

// "/FIND" as one of the arguments, in any case: the run looks for TVs and does nothing else.
bool AsksToFind(const std::vector<std::string>& arguments);

// Loads kelvarin-find.so (QtNetwork, no display) and runs the search; says so and gives 1 when the module
// is missing.
int RunFind(int argc, char** argv);

// Loads kelvarin-find.so only now and looks for the one TV the request names; nothing when the module is
// missing.
std::vector<TvListing> FindTvWithModule(const TvSearchRequest& request);

}  // namespace kelvarin
