// What `kelvarin /FIND` prints.
#pragma once

#include <string>

#include "core/discovery/tv_search.h"

namespace kelvarin::discovery {

// One TV: the address (with ":port" when the control port accepted), its name, its model and its UDN,
// separated by tabs, "-" for what is not known.
std::string FoundLine(const FoundTv& tv);

// On stderr when none was found: what to check.
std::string NothingFoundText(const SearchSummary& summary);

}  // namespace kelvarin::discovery
