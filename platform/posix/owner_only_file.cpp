#include "platform/posix/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/settings/file_writes_posix.h"

namespace kelvarin::posix {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

}  // namespace

std::string OwnerOnlyTemporary(const std::string& path) { return path + ".new"; }

bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& content) {
    const std::string temporary = OwnerOnlyTemporary(path);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temporary.c_str(), flags, kOwnerOnly);
    // A replacement that was cut off left its file behind; it is ours to replace.
    if (fd < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0) fd = open(temporary.c_str(), flags, kOwnerOnly);
    if (fd < 0) return false;
    // The mode given to open is narrowed by the umask; the file is made exactly the owner's.
    bool written = fchmod(fd, kOwnerOnly) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) {
        if (std::rename(temporary.c_str(), path.c_str()) == 0) {
            SyncFolder(FolderOf(path));
            return true;
        }
        error = errno;
    }
    unlink(temporary.c_str());
    errno = error;
    return false;
}

}  // namespace kelvarin::posix
