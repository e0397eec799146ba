// The one place that puts the TV's login on the wire.
#pragma once

#include <string>

#include "core/link/tcp.h"

namespace kelvarin {

inline constexpr const char* kStoredLoginBroken =
    "The stored TV login holds a line break; store it again with \"TV login...\" in Kelvarin's settings or with "
    "kelvarin /LOGIN.";

// The TV reads a login name or password up to a CR: one holding CR, LF or NUL would end the line early and
// let the rest reach the TV as a command.
bool IsSafeLoginText(const std::string& text);

// Sends the text and a CR as one line, built in place so that no second copy of a password is left behind.
// False, and nothing sent, when the text is not safe to send.
bool SendLoginLine(tcp::SocketHandle socket, const std::string& text);

}  // namespace kelvarin
