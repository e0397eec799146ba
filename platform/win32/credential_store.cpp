#include "platform/win32/credential_store.h"

#include <wincred.h>

#include <string>
#include <utility>

#include "core/link/login_text.h"

namespace kelvarin::win32 {

std::optional<TvLogin> CredentialStore::Load() {
    problem_.clear();
    PCREDENTIALA credential = nullptr;
    if (CredReadA(target_, CRED_TYPE_GENERIC, 0, &credential) == FALSE) return std::nullopt;
    std::optional<TvLogin> login(std::in_place);
    if (credential->UserName != nullptr) login->name = credential->UserName;
    login->password.assign(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    // Another tool (cmdkey, a script) may have written it: a CR or LF would reach the TV as a line of its own.
    if (const LoginTextFault fault = FaultOf(*login); fault != LoginTextFault::None) {
        problem_ = StoredLoginRefusal(fault);
        SecureZeroMemory(login->password.data(), login->password.size());
        login.reset();
    }
    return login;
}

bool CredentialStore::Save(const TvLogin& login) {
    problem_.clear();
    if (FaultOf(login) != LoginTextFault::None) {
        problem_ = kLoginTextRefused;
        return false;
    }
    std::string password = login.password;
    std::string name = login.name;
    CREDENTIALA credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<char*>(target_);
    credential.UserName = name.data();
    credential.CredentialBlob = reinterpret_cast<BYTE*>(password.data());
    credential.CredentialBlobSize = static_cast<DWORD>(password.size());
    // Kept for this user on this computer, across log-ons; never sent along with a roaming profile.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool written = CredWriteA(&credential, 0) != FALSE;
    SecureZeroMemory(password.data(), password.size());
    return written;
}

bool CredentialStore::Forget() {
    problem_.clear();
    return CredDeleteA(target_, CRED_TYPE_GENERIC, 0) != FALSE || GetLastError() == ERROR_NOT_FOUND;
}

}  // namespace kelvarin::win32
