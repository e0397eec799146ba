// A host's search request (core/platform.h) as the search's options, on the network its base names.
#pragma once

#include "core/discovery/tv_search.h"
#include "core/platform.h"

namespace kelvarin::discovery {

// `base`'s interfaces and limits, with the request's port, its one TV and its time limit.
SearchOptions OptionsFor(const TvSearchRequest& request, SearchOptions base = {});

}  // namespace kelvarin::discovery
