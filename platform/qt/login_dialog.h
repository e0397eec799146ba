// The TV login dialog: the login name, the password (masked), OK, Cancel and Forget.
#pragma once

#include "core/platform.h"

namespace kelvarin::qt {

inline constexpr const char* kLoginDialogTitle = "Kelvarin TV Login";

// Modal. The name field shows login.name; the password field starts empty. On Store, `login` holds what
// was entered.
LoginAnswer RunLoginDialog(TvLogin& login);

}  // namespace kelvarin::qt
