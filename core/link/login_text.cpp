/*
 * Checks a login for bytes that would break or cut its lines, and builds the lines to send only
 * when it has none.
 */
#include "core/link/login_text.h"

namespace kelvarin {
namespace {

// Built in place, reserved first: no temporary or outgrown buffer is left with a copy of a password.
void MakeLine(std::string& line, const std::string& text) {
    line.reserve(text.size() + 1);
    line += text;
    line += '\r';
}

}  // namespace

LoginTextFault FaultOf(std::string_view text) {
    // Line breaks are looked for first, so a text with both faults reports LineBreak.
    if (text.find_first_of("\r\n") != std::string_view::npos) return LoginTextFault::LineBreak;
    if (text.find('\0') != std::string_view::npos) return LoginTextFault::ZeroByte;
    return LoginTextFault::None;
}

LoginTextFault FaultOf(const TvLogin& login) {
    const LoginTextFault name = FaultOf(login.name);
    return name != LoginTextFault::None ? name : FaultOf(login.password);
}

std::string StoredLoginRefusal(LoginTextFault fault) {
    // None would read as a line break here, so it must be ruled out before the call.
    return std::string("The stored TV login holds ") +
           (fault == LoginTextFault::ZeroByte ? "a zero byte" : "a line break") +
           "; store it again with kelvarin /LOGIN or the settings window's \"TV login...\" button.";
}

LoginLines::LoginLines(const TvLogin& login) {
    // Both texts are checked before either line is built, so a good name never stands ready beside
    // a bad password.
    if (FaultOf(login) != LoginTextFault::None) return;
    MakeLine(name_, login.name);
    MakeLine(password_, login.password);
}

}  // namespace kelvarin
