/*
 * Chooses between two stores by the marker file: while it exists, Load reads the Secret Service,
 * otherwise the file. Save and SaveInFile therefore write the new copy first and then remove the
 * one in the other place. problem_ holds the reason taken from whichever store decided the last
 * call.
 */
#include "platform/secret_service/secret_service_or_file.h"

#include <utility>

namespace kelvarin::secret_service {

SecretServiceOrFileStore::SecretServiceOrFileStore(std::unique_ptr<SecretServiceLoginStore> secretService,
                                                   std::unique_ptr<LoginStore> file, bool desktop)
    : secretService_(std::move(secretService)), file_(std::move(file)), desktop_(desktop) {}

std::optional<TvLogin> SecretServiceOrFileStore::Load() {
    LoginStore& place = secretService_->MarkerPresent() ? static_cast<LoginStore&>(*secretService_) : *file_;
    std::optional<TvLogin> login = place.Load();
    problem_ = place.Problem();
    return login;
}

bool SecretServiceOrFileStore::Save(const TvLogin& login) {
    if (!SecretServiceAnswers()) return SaveInFile(login);
    if (secretService_->Save(login)) {
        // One copy only: a login stored in the file before is removed.
        problem_.clear();
        if (file_->Forget()) return true;
        // The new login is stored by now, but false is returned because an old copy is left in the
        // file.
        problem_ = file_->Problem();
        return false;
    }
    // With a display the user hears why storing failed, rather than having the login put in a file
    // unasked.
    if (!desktop_) return SaveInFile(login);
    problem_ = secretService_->Problem();
    return false;
}

bool SecretServiceOrFileStore::SaveInFile(const TvLogin& login) {
    if (!file_->Save(login)) {
        problem_ = file_->Problem();
        return false;
    }
    // An earlier login in the Secret Service would hide this one.
    if (!secretService_->MarkerPresent() || secretService_->Forget()) {
        problem_.clear();
        return true;
    }
    problem_ = secretService_->Problem();
    return false;
}

bool SecretServiceOrFileStore::Forget() {
    // Both stores are cleared whatever the other one returns; if both fail, the Secret Service's
    // reason is the one told.
    const bool secretServiceCleared = secretService_->Forget();
    const bool fileCleared = file_->Forget();
    problem_ = !secretServiceCleared ? secretService_->Problem() : file_->Problem();
    return secretServiceCleared && fileCleared;
}

}  // namespace kelvarin::secret_service
