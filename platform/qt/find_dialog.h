// The "Find TV..." dialog: a search on the dialog's own event loop with a busy bar while it runs, each TV
// listed as it is found, and the one the user picks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/discovery/search_request.h"
#include "core/discovery/tv_search.h"
#include "core/platform.h"

class QWidget;

namespace kelvarin::qt {

// With nothing `listed`, searches with `options`; else shows those. The picked TV; none when cancelled or
// nothing was found.
std::optional<TvListing> RunFindDialog(QWidget* parent, const discovery::SearchOptions& options,
                                       const std::vector<TvListing>& listed);

}  // namespace kelvarin::qt
