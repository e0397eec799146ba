// Sends a running kelvarin.exe what Windows sends at the PC's sleep and wake, the session's lock and the
// display's turning off and on, for the Wine tests, as Windows delivers it: WM_POWERBROADCAST's suspend and
// resumes broadcast to every top-level window; WM_WTSSESSION_CHANGE to the window that registered for it;
// PBT_POWERSETTINGCHANGE to the window that registered for the display's state, its POWERBROADCAST_SETTING
// written into the program's own memory, where Windows puts it.
// Usage: kelvarin-pc-events <command>; prints one line and exits 0, or 1 when the program's window is not there.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/pc_power_messages.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/window_classes.h"

namespace {

using kelvarin::win32::kConsoleDisplayState;
using kelvarin::win32::kPowerWindowClass;

// Windows waits about 2 s for each window; longer shows a program that holds on too long.
constexpr UINT kSendTimeoutMs = 10000;

int Fail(const char* what) {
    std::printf("%s\n", what);
    return 1;
}

int Broadcast(WPARAM event) {
    const ULONGLONG sent = GetTickCount64();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, event, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
    std::printf("returned after %llu ms\n", GetTickCount64() - sent);
    return 0;
}

int SessionChange(HWND window, WPARAM change) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_WTSSESSION_CHANGE, change, session, SMTO_NORMAL, kSendTimeoutMs, &result)) {
        return Fail("not answered");
    }
    std::printf("sent\n");
    return 0;
}

int DisplayState(HWND window, DWORD state) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return Fail("cannot open the program's process");
    unsigned char data[offsetof(POWERBROADCAST_SETTING, Data) + sizeof(DWORD)]{};
    POWERBROADCAST_SETTING head{};
    head.PowerSetting = kConsoleDisplayState;
    head.DataLength = sizeof(DWORD);
    std::memcpy(data, &head, offsetof(POWERBROADCAST_SETTING, Data));
    std::memcpy(data + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
    void* there = VirtualAllocEx(process, nullptr, sizeof data, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    int status = 1;
    if (there != nullptr && WriteProcessMemory(process, there, data, sizeof data, nullptr)) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(there),
                                SMTO_NORMAL, kSendTimeoutMs, &result)) {
            std::printf("sent\n");
            status = 0;
        } else {
            std::printf("not answered\n");
        }
    } else {
        std::printf("cannot write into the program's memory\n");
    }
    if (there != nullptr) VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s suspend|resume-automatic|resume-suspend|lock|unlock|display-off|display-on|"
                     "display-dimmed\n",
                     argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "suspend") return Broadcast(PBT_APMSUSPEND);
    if (command == "resume-automatic") return Broadcast(PBT_APMRESUMEAUTOMATIC);
    if (command == "resume-suspend") return Broadcast(PBT_APMRESUMESUSPEND);
    HWND window = FindWindowA(kPowerWindowClass, nullptr);
    if (window == nullptr) return Fail("no window of the program's that hears the PC");
    if (command == "lock") return SessionChange(window, WTS_SESSION_LOCK);
    if (command == "unlock") return SessionChange(window, WTS_SESSION_UNLOCK);
    if (command == "display-off") return DisplayState(window, 0);
    if (command == "display-on") return DisplayState(window, 1);
    if (command == "display-dimmed") return DisplayState(window, 2);
    std::fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
