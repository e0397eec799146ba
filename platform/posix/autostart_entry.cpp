#include "platform/posix/autostart_entry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/app/settings_file.h"

namespace kelvarin::posix {

std::string AutostartEntryPath(const std::string& xdgConfigHome, const std::string& home) {
    const std::string base = !xdgConfigHome.empty() && xdgConfigHome.front() == '/' ? xdgConfigHome : home + "/.config";
    return base + "/autostart/kelvarin.desktop";
}

std::string AutostartEntryPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return AutostartEntryPath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
}

std::optional<std::string> ExecArgument(const std::string& program) {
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
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "Hidden=true") return false;
    }
    return true;
}

bool WriteAutostartEntry(const std::string& path, const std::string& program) {
    const std::optional<std::string> text = AutostartEntryText(program);
    if (!text) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) return false;
    return ReplaceFileAtomically(path, *text);
}

bool RemoveAutostartEntry(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

bool AutostartEnabled() { return AutostartEntryPresent(AutostartEntryPath()); }

bool SetAutostart(bool on) {
    if (!on) return RemoveAutostartEntry(AutostartEntryPath());
    // The installed program or the portable copy, wherever this one runs from.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && WriteAutostartEntry(AutostartEntryPath(), program.string());
}

}  // namespace kelvarin::posix
