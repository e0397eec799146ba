/*
 * Gives each key the name a tooltip shows. BareName holds the fixed names and returns null for the
 * digits, whose character RemoteKeyName works out before it puts "Shift+" in front.
 */
#include "core/remote/remote_keys.h"

namespace kelvarin {
namespace {

const char* BareName(RemoteKey key) {
    switch (key) {
        case RemoteKey::None:
            return "";
        case RemoteKey::Up:
            return "Up arrow";
        case RemoteKey::Down:
            return "Down arrow";
        case RemoteKey::Left:
            return "Left arrow";
        case RemoteKey::Right:
            return "Right arrow";
        case RemoteKey::Enter:
            return "Enter";
        case RemoteKey::Backspace:
            return "Backspace";
        case RemoteKey::Escape:
            return "Esc";
        case RemoteKey::PageUp:
            return "Page Up";
        case RemoteKey::PageDown:
            return "Page Down";
        case RemoteKey::Home:
            return "Home";
        case RemoteKey::Plus:
            return "+";
        case RemoteKey::Minus:
            return "-";
        case RemoteKey::D:
            return "D";
        case RemoteKey::I:
            return "I";
        case RemoteKey::M:
            return "M";
        case RemoteKey::P:
            return "P";
        case RemoteKey::T:
            return "T";
        default:
            // A new RemoteKey needs a case of its own above, or it lands here and is named as if
            // it were a digit.
            return nullptr;  // a digit
    }
}

}  // namespace

std::string RemoteKeyName(RemoteKey key, bool shift) {
    const char* bare = BareName(key);
    // Relies on the digits being consecutive in the enum: Digit7 is 20 and Digit0 is 13, so '0' +
    // 7 gives "7". None returns an empty name, not null, and so stays out of this sum.
    const std::string name =
        bare != nullptr
            ? bare
            : std::string(1, static_cast<char>('0' + static_cast<int>(key) - static_cast<int>(RemoteKey::Digit0)));
    return shift ? "Shift+" + name : name;
}

}  // namespace kelvarin
