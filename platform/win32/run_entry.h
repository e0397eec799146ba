// The value under HKCU\Software\Microsoft\Windows\CurrentVersion\Run that starts the program when
// the user signs in: named "Kelvarin", holding the quoted path of kelvarin.exe.
#pragma once

#include <string>

namespace kelvarin::win32 {

inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kRunValueName = L"Kelvarin";

// The command the shell runs: the path in double quotes, so that one with spaces stays one.
std::wstring RunCommandFor(const std::wstring& program);

bool RunEntryPresent();
// Writes the value naming this program (on) or removes it (off); a value that is not there is removed.
bool SetRunEntry(bool on);

}  // namespace kelvarin::win32
