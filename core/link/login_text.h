// A login name or a password as the TV reads it: one line, ended by a CR. A CR or LF inside would end
// the line early and hand what follows to the TV as a command; a zero byte cuts the text short wherever
// a C string carries it.
#pragma once

#include <string>
#include <string_view>

#include "core/link/wipe_secret.h"

namespace kelvarin {

enum class LoginTextFault { None, LineBreak, ZeroByte };

[[nodiscard]] LoginTextFault FaultOf(std::string_view text);
// The name's fault, else the password's.
[[nodiscard]] LoginTextFault FaultOf(const TvLogin& login);

// What a store says when asked to keep a name or a password with a fault.
inline constexpr const char* kLoginTextRefused = "The login name and password may not hold a line break.";

// What a store says of a stored login it will not use for this fault (not None).
[[nodiscard]] std::string StoredLoginRefusal(LoginTextFault fault);

// The two lines for the wire, built in place; the password's line is wiped when it goes. Both are empty
// when the name or the password has a fault.
class LoginLines {
public:
    explicit LoginLines(const TvLogin& login);
    LoginLines(const LoginLines&) = delete;
    LoginLines& operator=(const LoginLines&) = delete;
    ~LoginLines() { WipeSecret(password_); }

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::string& Password() const { return password_; }

private:
    std::string name_;
    std::string password_;
};

}  // namespace kelvarin
