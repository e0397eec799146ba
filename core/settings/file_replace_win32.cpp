// The settings files on Windows: a bounded read that lets other instances replace the file
// meanwhile, and a replacement through a temporary file of its own, flushed to disk first.
#include <windows.h>

#include "core/settings/file_replace.h"

namespace kelvarin {

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
    // FILE_SHARE_DELETE: another instance that exits now may rename its file over this one.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    bool failed = GetFileType(file) != FILE_TYPE_DISK;
    if (!failed) {
        content.resize(kSettingsReadLimit);
        std::size_t got = 0;
        while (got < content.size()) {
            DWORD n = 0;
            if (!ReadFile(file, content.data() + got, static_cast<DWORD>(content.size() - got), &n, nullptr)) {
                failed = true;
            }
            if (failed || n == 0) break;
            got += n;
        }
        content.resize(got);
    }
    CloseHandle(file);
    if (failed) return std::nullopt;
    return content;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;

    // CREATE_NEW never opens what already has the name; that name is taken, and the next is tried.
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = TemporaryFileName(path, GetCurrentProcessId(), attempt);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) return false;

    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        DWORD n = 0;
        ok = WriteFile(file, content.data() + done, static_cast<DWORD>(content.size() - done), &n, nullptr) != 0 &&
             n > 0;
        done += n;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    ok = CloseHandle(file) != 0 && ok;
    ok = ok && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kelvarin
