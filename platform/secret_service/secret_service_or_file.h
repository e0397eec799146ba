// Where a Linux host keeps the TV's login: the Secret Service when the session has one that stores it,
// else the owner-only file. The login is read from where it was last stored, so that telling "none
// stored" costs two file checks and no D-Bus.
#pragma once

#include <memory>
#include <string>

#include "platform/secret_service/secret_service_store.h"

namespace kelvarin::secret_service {

class SecretServiceOrFileStore final : public LoginStore {
public:
    // `desktop`: a display is there, so an unlock prompt can be answered. Without one, a Secret Service
    // that cannot store (a locked keyring nobody can unlock) gives way to the file.
    SecretServiceOrFileStore(std::unique_ptr<SecretServiceLoginStore> secretService, std::unique_ptr<LoginStore> file,
                             bool desktop);

    std::optional<TvLogin> Load() override;
    bool Save(const TvLogin& login) override;
    // From both places.
    bool Forget() override;
    [[nodiscard]] std::string Problem() const override { return problem_; }

private:
    bool SaveInFile(const TvLogin& login);

    std::unique_ptr<SecretServiceLoginStore> secretService_;
    std::unique_ptr<LoginStore> file_;
    bool desktop_;
    std::string problem_;
};

}  // namespace kelvarin::secret_service
