/*
 * Refuses a login text that would break its line, else sends it with a CR and wipes the copy.
 */
#include "core/link/login_line.h"

#include "core/link/login_store.h"

namespace kelvarin {

bool IsSafeLoginText(const std::string& text) {
    // The length 3 keeps the NUL in the set.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool SendLoginLine(tcp::SocketHandle socket, const std::string& text) {
    if (!IsSafeLoginText(text)) return false;
    std::string line;
    line.reserve(text.size() + 1);
    line += text;
    line += '\r';
    tcp::Send(socket, line);
    WipeSecret(line);
    return true;
}

}  // namespace kelvarin
