// The TV's login in a file that only its owner may read, for a machine without a Secret Service:
// $XDG_CONFIG_HOME/kelvarin/tv-login (by default ~/.config/kelvarin/tv-login), never beside a
// portable Kelvarin.ini. Two lines, each ended by LF: the login name, then the password, as bytes.
// A line read back may end in CR LF; a CR, LF or zero byte inside a name or password is refused.
// As ssh and libpq do with their secrets, a file that group or others may read or write, that is
// not the user's own, or that is a symbolic link is not used, and the user is told why.
#pragma once

#include <string>

#include "core/link/wipe_secret.h"

namespace kelvarin::posix {

inline constexpr const char* kLoginFileName = "tv-login";

// Where the file lives for the user running the program.
std::string LoginFilePath();

class LoginFileStore final : public LoginStore {
public:
    explicit LoginFileStore(std::string path);

    std::optional<TvLogin> Load() override;
    bool Save(const TvLogin& login) override;
    bool Forget() override;
    [[nodiscard]] std::string Problem() const override { return problem_; }

    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string problem_;
};

}  // namespace kelvarin::posix
