// The TV's login in the Windows Credential Manager: one generic credential of the user, whose user name is
// the login name and whose secret is the password. Control Panel > Credential Manager > Windows Credentials
// shows it under its target name.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

inline constexpr const char* kCredentialTarget = "Kelvarin/TV login";

class CredentialStore final : public LoginStore {
public:
    explicit CredentialStore(const char* target = kCredentialTarget) : target_(target) {}

    std::optional<TvLogin> Load() override;
    bool Save(const TvLogin& login) override;
    bool Forget() override;
    [[nodiscard]] std::string Problem() const override { return problem_; }

private:
    const char* target_;
    std::string problem_;
};

}  // namespace kelvarin::win32
