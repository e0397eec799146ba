// The TV's login in the Secret Service (GNOME Keyring, KWallet, KeePassXC ...) through libsecret: one item
// of the schema "org.kelvarin.TvLogin" per user, whose secret holds the login name and the password. A small
// marker file says that the item is there, so that "no login stored" is known without loading libsecret.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/link/wipe_secret.h"

namespace kelvarin::secret_service {

inline constexpr const char* kSchemaName = "org.kelvarin.TvLogin";
inline constexpr const char* kItemLabel = "Kelvarin TV login";
// Long enough to type the keyring's password into an unlock prompt; a service that hangs is given up on.
inline constexpr std::chrono::milliseconds kCallLimit{30000};
// Starting the service through D-Bus activation may take a moment.
inline constexpr std::chrono::milliseconds kProbeLimit{5000};

// Whether a session bus is there and the Secret Service on it answers (a D-Bus ping, starting the service
// when the bus knows how), within the limit. False when libsecret is not installed.
bool SecretServiceAnswers(std::chrono::milliseconds limit = kProbeLimit);

class SecretServiceLoginStore final : public LoginStore {
public:
    // `markerPath`: the file that says the login lives in the Secret Service.
    explicit SecretServiceLoginStore(std::string markerPath, std::chrono::milliseconds callLimit = kCallLimit);

    // None without the marker, before anything is loaded; else the item's content, or none when it is
    // gone, locked and not unlocked, or the service did not answer in time.
    std::optional<TvLogin> Load() override;
    // False when the service refused (a locked keyring nobody unlocked), did not answer in time, or the
    // marker could not be written; nothing is left stored then.
    bool Save(const TvLogin& login) override;
    // Clears the item where the service answers, and the marker.
    bool Forget() override;
    [[nodiscard]] std::string Problem() const override { return problem_; }

    [[nodiscard]] const std::string& MarkerPath() const { return markerPath_; }
    // Whether a login was stored here: one file check, no D-Bus.
    [[nodiscard]] bool MarkerPresent() const;

private:
    [[nodiscard]] std::string Failure(const char* what, bool expired, const std::string& message) const;

    std::string markerPath_;
    std::chrono::milliseconds callLimit_;
    std::string problem_;
};

// The item's secret: the login name, a line feed, the password, as UTF-8 (the core's texts are Latin-1).
std::string EncodeSecret(const TvLogin& login);
std::optional<TvLogin> DecodeSecret(std::string_view secret);

}  // namespace kelvarin::secret_service
