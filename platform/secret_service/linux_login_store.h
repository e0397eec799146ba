// The login store of the Linux hosts: the Secret Service or the owner-only file, in the user's own
// configuration folder ($XDG_CONFIG_HOME/kelvarin, by default ~/.config/kelvarin).
#pragma once

#include <memory>

#include "core/host/login_store.h"

namespace kelvarin::secret_service {

// Beside the file store's "tv-login": says the login is in the Secret Service, and holds nothing of it.
inline constexpr const char* kMarkerFileName = "tv-login.secret-service";

// `desktop`: the host has a display, where an unlock prompt of the keyring can be answered.
std::unique_ptr<LoginStore> MakeLinuxLoginStore(bool desktop);

}  // namespace kelvarin::secret_service
