/*
 * Turns the command line into a CommandLineRequest. The arguments are joined into one text and
 * upper-cased, and the switches are then searched for in that text; nothing here acts on them or
 * reports a mistake, apart from marking an unknown autostart value Invalid.
 */
#include "core/app/command_line.h"

namespace kelvarin {
namespace {

// True when `word` stands in `text` with spaces or the text's ends on either side.
bool HasWord(const std::string& text, const std::string& word) {
    // A hit inside a longer word does not end the search. In "/LOGINX /LOGIN" the hit at 0 is
    // followed by X and fails, and the one at 8 ends with the text and counts.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) return true;
    }
    return false;
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += argument;
    }
    return line;
}

// Only a to z change, whatever the locale, so the bytes of other characters stay as they are.
std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

namespace {

AutostartSwitch FindAutostartSwitch(const std::string& upper) {
    static const std::string kAutostart = "/AUTOSTART=";
    const std::size_t at = upper.find(kAutostart);
    if (at == std::string::npos) return AutostartSwitch::None;
    const std::size_t start = at + kAutostart.size();
    // Without a following blank the count becomes huge and substr stops at the text's end. In
    // "/AUTOSTART=ON /TRAY" the value starts at 11, the blank is at 13, and the two characters
    // "ON" remain.
    const std::string value = upper.substr(start, upper.find_first_of(" \t\r\n", start) - start);
    if (value == "ON") return AutostartSwitch::On;
    if (value == "OFF") return AutostartSwitch::Off;
    return AutostartSwitch::Invalid;
}

}  // namespace

CommandLineRequest ParseCommandLine(const std::string& arguments) {
    const std::string upper = ToUpperAscii(arguments);
    CommandLineRequest request;
    // The whole text is searched, so "/cmd=powr1 /tray" sets tray and also gives the command
    // "POWR1 /TRAY".
    request.tray = upper.find("/TRAY") != std::string::npos;
    request.autostart = FindAutostartSwitch(upper);
    static const std::string kCmd = "/CMD=";
    // When there is no "/CMD=", this is npos and the part searched for switches is the whole text.
    const std::size_t at = upper.find(kCmd);
    // Behind "/CMD=" everything is the command's text.
    const std::string switches = upper.substr(0, at);
    request.login = HasWord(switches, "/LOGIN");
    request.forgetLogin = HasWord(switches, "/FORGETLOGIN");
    request.powerOn = HasWord(switches, "/POWERON");
    request.followPc = HasWord(switches, "/FOLLOWPC");
    if (at != std::string::npos) {
        // This is set even when nothing follows "/CMD=", so an empty command can be told from
        // none.
        request.hasCommand = true;
        std::string rest = upper.substr(at + kCmd.size());
        // "up to the end of the line"
        const std::size_t eol = rest.find_first_of("\r\n");
        if (eol != std::string::npos) rest.resize(eol);
        request.command = rest;
    }
    return request;
}

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    return ParseCommandLine(JoinArguments(arguments));
}

}  // namespace kelvarin
