/*
 * Puts the Linux login store together from the Secret Service and the file.
 */
#include "platform/secret_service/linux_login_store.h"

#include <string>

#include "platform/posix/login_file_store.h"
#include "platform/secret_service/secret_service_or_file.h"

namespace kelvarin::secret_service {

std::unique_ptr<LoginStore> MakeLinuxLoginStore(bool desktop) {
    const std::string file = posix::LoginFilePath();
    // The marker goes into the login file's own folder: the path up to and with its last slash is
    // kept, and the name replaced.
    const std::string marker = file.substr(0, file.rfind('/') + 1) + kMarkerFileName;
    return std::make_unique<SecretServiceOrFileStore>(std::make_unique<SecretServiceLoginStore>(marker),
                                                      std::make_unique<posix::LoginFileStore>(file), desktop);
}

}  // namespace kelvarin::secret_service
