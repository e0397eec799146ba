/*
 * Reads, writes and removes the registry value that starts the program at sign-in. SetRunEntry
 * takes the running executable's own path, quotes it and stores it, or deletes the value.
 * RunEntryPresent tests only that a string value exists, so one naming another path counts too.
 */
#include "platform/win32/run_entry.h"

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {
namespace {

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A result as long as the buffer means the path was cut off: the buffer then grows from
        // 260 to 520 characters and on until the path fits.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring RunCommandFor(const std::wstring& program) { return L"\"" + program + L"\""; }

bool RunEntryPresent() {
    // An expandable string may only be asked for unexpanded; the value's text does not matter here.
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                        nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool SetRunEntry(bool on) {
    if (!on) {
        const LSTATUS removed = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName);
        return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
    }
    const std::wstring program = ProgramPath();
    if (program.empty()) return false;
    const std::wstring command = RunCommandFor(program);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The size is in bytes and includes the closing null: 30 characters give (30 + 1) * 2 = 62.
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    const LSTATUS written =
        RegSetValueExW(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), bytes);
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

}  // namespace kelvarin::win32
