#include "core/app/command_line.h"

namespace kelvarin {
namespace {

// True when `word` stands in `text` with spaces or the text's ends on either side.
bool HasWord(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) return true;
    }
    return false;
}

}  // namespace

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
    // Behind "/CMD=" everything is the command's text.
    const std::string switches = upper.substr(0, at);
    request.login = HasWord(switches, "/LOGIN");
    request.forgetLogin = HasWord(switches, "/FORGETLOGIN");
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
