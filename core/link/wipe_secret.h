// Wiping a secret from memory. The TV's login and where a host keeps it are core/host/login_store.h.
#pragma once

#include <string>

#include "core/host/login_store.h"

namespace kelvarin {

// Overwrites a secret's bytes before its memory is given back, so that no copy lingers.
void WipeSecret(std::string& secret);

}  // namespace kelvarin
