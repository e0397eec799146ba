// The TV's login (name and password for its IP control) and where a host keeps it.
#pragma once

#include <optional>
#include <string>

namespace kelvarin {

struct TvLogin {
    std::string name;
    std::string password;
};

// Where a host keeps the TV's login: never in Kelvarin.ini, readable by the user alone.
class LoginStore {
public:
    LoginStore() = default;
    LoginStore(const LoginStore&) = delete;
    LoginStore& operator=(const LoginStore&) = delete;
    virtual ~LoginStore() = default;

    // nullopt when none is stored. Asked before every command, so it must be cheap when none is stored.
    virtual std::optional<TvLogin> Load() = 0;
    virtual bool Save(const TvLogin& login) = 0;  // false: not stored
    virtual bool Forget() = 0;                    // true when nothing is stored afterwards
    // Why the last call did not do its job, or found a login it will not use (a file others can
    // read), in words for the user; empty when nothing went wrong.
    [[nodiscard]] virtual std::string Problem() const { return {}; }
};

}  // namespace kelvarin
