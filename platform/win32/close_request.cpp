/*
 * Ends the other running copies of the executable that calls it and reports whether they all ended
 * in time. IsExitRequest recognises the command line that asks for this.
 * RequestExitOfRunningCopies then finds the settings windows, posts the registered message to
 * those whose process runs from the same file, and waits on the process handles it kept.
 */
#include "platform/win32/close_request.h"

#include <vector>

#include "platform/win32/window_classes.h"

namespace kelvarin::win32 {
namespace {

// Long enough for a copy to save its settings and end; the installer goes on after that either way.
constexpr DWORD kWaitForExitMs = 15000;

std::string OwnFile() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer's size means the path was cut, so the buffer doubles, from
        // 260 to 520 and so on. A failed call gives 0 and so an empty path.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string FileOf(HANDLE process) {
    std::string path(32768, '\0');
    DWORD length = static_cast<DWORD>(path.size());
    // An empty result makes the caller pass this process over.
    if (!QueryFullProcessImageNameA(process, 0, path.data(), &length)) return {};
    path.resize(length);
    return path;
}

}  // namespace

UINT ExitRequestMessage() {
    // Windows gives every process the same number for this text, so sender and receiver agree
    // without sharing a constant.
    static const UINT message = RegisterWindowMessageA("Kelvarin.ExitRequest");
    return message;
}

bool IsExitRequest(const std::string& arguments) {
    const size_t first = arguments.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const size_t last = arguments.find_last_not_of(" \t");
    // The length leaves out the blanks: for " /exit " first is 1 and last is 5, so 5 characters
    // are compared. "/EXIT now" compares 9 and does not match.
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, arguments.data() + first,
                          static_cast<int>(last + 1 - first), "/EXIT", -1) == CSTR_EQUAL;
}

int RequestExitOfRunningCopies() {
    const std::string self = OwnFile();
    std::vector<HANDLE> asked;
    // Hidden windows too: a copy in the tray keeps its settings window hidden.
    for (HWND window = FindWindowExA(nullptr, nullptr, kSettingsWindowClass, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, kSettingsWindowClass, nullptr)) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        // Opened before the message is posted, so the handle still names this process if it ends
        // at once. SYNCHRONIZE is for the wait, the query right for FileOf.
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process == nullptr) continue;
        const std::string file = FileOf(process);
        if (!file.empty() && lstrcmpiA(file.c_str(), self.c_str()) == 0 &&
            PostMessageA(window, ExitRequestMessage(), 0, 0)) {
            asked.push_back(process);
        } else {
            CloseHandle(process);
        }
    }
    int status = 0;
    // One deadline for all copies together: if the first takes 10 seconds, the second has 5 left.
    // Once it has passed, the wait of 0 only tests whether the process has ended.
    const ULONGLONG deadline = GetTickCount64() + kWaitForExitMs;
    for (HANDLE process : asked) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (WaitForSingleObject(process, left) != WAIT_OBJECT_0) status = 1;
        CloseHandle(process);
    }
    return status;
}

}  // namespace kelvarin::win32
