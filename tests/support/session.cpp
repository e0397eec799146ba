#include "tests/support/session.h"

namespace kelvarin::testing {

std::string SettingsText(const std::string& address, const std::string& port, const std::string& mode) {
    return "[General]\r\nTVAddress=" + address + "\r\nTVPort=" + port + "\r\n\r\n[State]\r\nChannelMode=" + mode +
           "\r\n";
}

}  // namespace kelvarin::testing
