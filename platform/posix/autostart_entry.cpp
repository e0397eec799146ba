#include "platform/posix/autostart_entry.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "core/settings/file_replace.h"
#include "platform/posix/settings_folder.h"

namespace kelvarin::posix {

std::string AutostartEntryPath(const std::string& xdgConfigHome, const std::string& home) {
    return ConfigHome(xdgConfigHome, home) + "/autostart/kelvarin.desktop";
}

std::string AutostartEntryPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return AutostartEntryPath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
}

namespace {

// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;  // the range of the byte after the lead
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> ExecArgument(const std::string& program) {
    // A desktop entry is UTF-8 throughout, and Exec has no escape for other bytes.
    if (!IsUtf8(program)) return std::nullopt;
    // Inside double quotes, " ` $ and \ take a backslash; "%" is a field code unless doubled. The
    // file's own string escapes then double every backslash once more.
    std::string quoted = "\"";
    for (const char c : program) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        } else if (c == '\\') {
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> AutostartEntryText(const std::string& program) {
    const std::optional<std::string> exec = ExecArgument(program);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvarin\n"
           "Comment=Control a Sharp Smart TV over the network from the tray\n"
           "Exec=" +
           *exec +
           "\n"
           "Icon=kelvarin\n"
           "Terminal=false\n";
}

bool AutostartEntryPresent(const std::string& path) {
    // The settings file's bounded read of regular files serves here too.
    const std::optional<std::string> text = ReadSettingsBytes(path);
    if (!text) return false;
    const std::string lines = "\n" + *text + "\n";
    return lines.find("\nHidden=true\n") == std::string::npos && lines.find("\nHidden=true\r\n") == std::string::npos;
}

bool WriteAutostartEntry(const std::string& path, const std::string& program) {
    const std::optional<std::string> text = AutostartEntryText(program);
    if (!text) return false;
    if (!CreateFolders(path.substr(0, path.rfind('/')))) return false;
    return ReplaceFileAtomically(path, *text);
}

bool RemoveAutostartEntry(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool AutostartEnabled() { return AutostartEntryPresent(AutostartEntryPath()); }

bool SetAutostart(bool on) {
    if (!on) return RemoveAutostartEntry(AutostartEntryPath());
    // The installed program or the portable copy, wherever this one runs from.
    std::array<char, 4096> program{};
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) return false;
    return WriteAutostartEntry(AutostartEntryPath(), std::string(program.data(), static_cast<std::size_t>(length)));
}

}  // namespace kelvarin::posix
