// The finding module, loaded beside this host's own file on the first search: the Find dialog's, the first
// start's and every later one.
#pragma once

#include <memory>

#include "platform/qt/tv_search_module.h"

namespace kelvarin::qt {

// A search from the module; none when the module cannot be loaded (then ShowTvSearchUnavailable says why).
std::unique_ptr<ModuleTvSearch> MakeTvSearch(TvSearchReports reports);

// The box that says the module could not be loaded, and why.
void ShowTvSearchUnavailable();

}  // namespace kelvarin::qt
