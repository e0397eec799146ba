// The settings files on POSIX systems: a bounded read that never blocks, and a replacement through a
// temporary file of its own, flushed to disk before the rename and the folder flushed after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/settings/file_replace.h"
#include "core/settings/file_writes_posix.h"

namespace kelvarin {
namespace {

// A link that the user made to a regular file of their own is kept: the save replaces the file it
// points at. Any other link (someone else's, dangling, or to a special file) is itself replaced, so
// nothing is ever written through it.
std::string FileToReplace(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != geteuid()) return path;
    std::array<char, PATH_MAX> resolved{};
    struct stat target {};
    if (realpath(path.c_str(), resolved.data()) == nullptr || stat(resolved.data(), &target) != 0 ||
        !S_ISREG(target.st_mode)) {
        return path;
    }
    return resolved.data();
}

// Only root may give the file to another owner; anyone else becomes its owner and keeps its group
// when they belong to it. False when not even the group could be kept: the save goes on all the same.
bool KeepOwner(int fd, const struct stat& old) {
    if (old.st_uid == geteuid() && old.st_gid == getegid()) return true;
    return fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

}  // namespace

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A file system that cannot flush a folder has nothing more to do; the file is already in place either way.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
    // Looked at before it is opened, so that no device is ever opened; looked at again once open,
    // in case the name changed in between. A FIFO opened without blocking waits for no writer.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    bool failed = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
    if (!failed) {
        content.resize(kSettingsReadLimit);
        std::size_t got = 0;
        while (got < content.size()) {
            const ssize_t n = read(fd, content.data() + got, content.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        content.resize(got);
    }
    close(fd);
    if (failed) return std::nullopt;
    return content;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
    const std::string target = FileToReplace(path);
    struct stat old {};
    const bool keepAttributes = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Root could replace it anyway; the mode bits say what the user meant, as on Windows.
    if (keepAttributes && (old.st_mode & S_IWUSR) == 0) return false;

    // Created here and now, never through whatever already has the name (a planted link, another
    // instance's temporary file): that name is taken, and the next one is tried.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = TemporaryFileName(target, static_cast<unsigned long>(getpid()), attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = WriteAll(fd, content);
    if (ok && keepAttributes) {
        KeepOwner(fd, old);
        ok = fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace kelvarin
