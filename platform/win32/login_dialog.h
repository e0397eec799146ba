// The TV login dialog: the login name, the password (masked), OK, Cancel and Forget.
#pragma once

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

inline constexpr const char* kLoginDialogTitle = "Kelvarin TV Login";

// Modal. The name field shows login.name; the password field starts empty. On Store, `login` holds what
// was entered.
LoginAnswer RunLoginDialog(HINSTANCE instance, HWND owner, TvLogin& login);

}  // namespace kelvarin::win32
