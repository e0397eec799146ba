// The "Find TV..." dialog: a search on the dialog's own event loop with a busy bar while it runs, each TV
// listed as it is found, and the one the user picks.
#pragma once

#include <optional>
#include <string>

#include "core/discovery/tv_search.h"

class QWidget;

namespace kelvarin::qt {

// The picked TV's address; none when cancelled or nothing was found.
std::optional<std::string> RunFindDialog(QWidget* parent, const discovery::SearchOptions& options);

}  // namespace kelvarin::qt
