/*
 * Splits the command line and the module path as plain text, and converts lengths from 96 dots per
 * inch to the screen's.
 */
#include "platform/win32/process_info.h"

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

std::string ArgumentsAfterProgramName(const std::string& commandLine) {
    std::size_t pos = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        const std::size_t close = commandLine.find('"', 1);
        // A quote that is never closed takes the whole line as the name, leaving no arguments.
        pos = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        pos = commandLine.find_first_of(" \t");
        if (pos == std::string::npos) pos = commandLine.size();
    }
    pos = commandLine.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : commandLine.substr(pos);
}

std::string FolderOfModulePath(const std::string& modulePath) {
    const std::size_t slash = modulePath.find_last_of("\\/");
    if (slash == std::string::npos) return {};
    std::string folder = modulePath.substr(0, slash);
    // "C:" alone would mean the drive's current folder, not its root.
    if (!folder.empty() && folder.back() == ':') folder += '\\';
    return folder;
}

std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // result is complete; otherwise the buffer doubles, 260 to 520 and on.
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return FolderOfModulePath(path);
        }
        path.resize(path.size() * 2);
    }
}

double LayoutScale(uint32_t dpi) { return dpi == 0 ? 1.0 : dpi / 96.0; }

// MulDiv rounds to the nearest: 3 pixels at 120 give 3.75, so 4, where integer division would give
// 3.
int ScaleToDpi(int pixelsAt96, uint32_t dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), 96); }

}  // namespace kelvarin::win32
