#include "core/app/command_line.h"

namespace kelvarin {

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

CommandLineRequest ParseCommandLine(const std::string& arguments) {
    const std::string upper = ToUpperAscii(arguments);
    CommandLineRequest request;
    request.tray = upper.find("/TRAY") != std::string::npos;
    static const std::string kCmd = "/CMD=";
    const std::size_t at = upper.find(kCmd);
    if (at != std::string::npos) {
        request.hasCommand = true;
        std::string rest = upper.substr(at + kCmd.size());
        // "up to the end of the line"
        const std::size_t eol = rest.find_first_of("\r\n");
        if (eol != std::string::npos) rest.resize(eol);
        request.command = rest;
    }
    return request;
}

}  // namespace kelvarin
