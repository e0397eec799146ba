// The "Find TV..." dialog: a search on the dialog's own message loop with a busy bar while it runs, each TV
// listed as it is found, and the one the user picks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"
// After win32_api.h, which brings in the core's headers before <windows.h>.
#include "core/discovery/search_request.h"
#include "core/discovery/tv_search.h"
#include "platform/win32_find/tv_finder.h"

namespace kelvarin::win32 {

// With nothing `listed`, searches with `finder` and `options`; else shows those. The picked TV; none when
// cancelled or nothing was found.
std::optional<TvListing> RunFindDialog(HINSTANCE instance, HWND owner, TvFinder& finder,
                                       const discovery::SearchOptions& options, const std::vector<TvListing>& listed);

}  // namespace kelvarin::win32
