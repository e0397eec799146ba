#include "platform/posix/login_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app/file_writes_posix.h"
#include "core/link/login_text.h"
#include "platform/posix/settings_folder.h"

namespace kelvarin::posix {
namespace {

// A name and a password of a TV are a few dozen bytes; anything larger is not our file.
constexpr std::size_t kMaxFileBytes = 4096;
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Every missing folder on the way, made private to the user as the XDG rules ask.
bool MakeFolders(const std::string& folder) {
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// One line of the file without its LF, and without the CR before it when another program wrote CR LF.
std::string LineText(const std::string& content, std::size_t start, std::size_t end) {
    if (end > start && content[end - 1] == '\r') --end;
    return content.substr(start, end - start);
}

}  // namespace

std::string LoginFilePath() { return UserConfigFolder(Env("XDG_CONFIG_HOME"), Env("HOME")) + "/" + kLoginFileName; }

LoginFileStore::LoginFileStore(std::string path) : path_(std::move(path)) {}

std::optional<TvLogin> LoginFileStore::Load() {
    problem_.clear();
    const std::string refused = "Kelvarin did not use the TV's login in " + path_ + ": ";
    // Non-blocking, so that a FIFO put in its place cannot hold the program.
    const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        problem_ = errno == ELOOP ? refused + "it is a symbolic link. Remove it and store the login again."
                                  : "The TV's login in " + path_ + " could not be read: " + std::strerror(errno) + ".";
        return std::nullopt;
    }
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        problem_ = refused + "it is not a plain file.";
    } else if (facts.st_uid != geteuid()) {
        problem_ = refused + "it belongs to another user.";
    } else if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problem_ = refused + "others may read it (its mode is " + Octal(facts.st_mode) +
                   "). Make it yours alone with: chmod 600 " + path_;
    }
    std::string content(kMaxFileBytes + 1, '\0');
    std::size_t got = 0;
    while (problem_.empty() && got < content.size()) {
        const ssize_t n = read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem_ = "The TV's login in " + path_ + " could not be read: " + std::strerror(errno) + ".";
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    std::optional<TvLogin> login;
    const std::size_t first = content.find('\n');
    const std::size_t second = first == std::string::npos ? first : content.find('\n', first + 1);
    if (problem_.empty()) {
        if (got > kMaxFileBytes || second == std::string::npos || second + 1 != got) {
            problem_ = refused + "it is not in the form Kelvarin writes. Store the login again.";
        } else {
            login = TvLogin{LineText(content, 0, first), LineText(content, first + 1, second)};
            if (const LoginTextFault fault = FaultOf(*login); fault != LoginTextFault::None) {
                problem_ = StoredLoginRefusal(fault);
                WipeSecret(login->password);
                login.reset();
            }
        }
    }
    WipeSecret(content);
    return login;
}

bool LoginFileStore::Save(const TvLogin& login) {
    problem_.clear();
    if (FaultOf(login) != LoginTextFault::None) {
        problem_ = kLoginTextRefused;
        return false;
    }
    const std::string folder = FolderOf(path_);
    const std::string temporary = path_ + ".new";
    const std::string failed = "It could not be written to " + path_ + ": ";
    if (!MakeFolders(folder)) {
        problem_ = failed + std::strerror(errno) + ".";
        return false;
    }
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temporary.c_str(), flags, kOwnerOnly);
    // A save that was cut off left its file behind; it is ours to replace.
    if (fd < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0) fd = open(temporary.c_str(), flags, kOwnerOnly);
    if (fd < 0) {
        problem_ = failed + std::strerror(errno) + ".";
        return false;
    }
    std::string content;
    content.reserve(login.name.size() + login.password.size() + 2);
    content += login.name;
    content += '\n';
    content += login.password;
    content += '\n';
    // The mode given to open is narrowed by the umask; the file is made exactly the owner's.
    bool written = fchmod(fd, kOwnerOnly) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    WipeSecret(content);
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) {
        if (rename(temporary.c_str(), path_.c_str()) == 0) {
            SyncFolder(folder);
            return true;
        }
        error = errno;
    }
    problem_ = failed + std::strerror(error) + ".";
    unlink(temporary.c_str());
    return false;
}

bool LoginFileStore::Forget() {
    problem_.clear();
    // What an interrupted save left behind holds the password as well.
    unlink((path_ + ".new").c_str());
    if (unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    problem_ = "The file " + path_ + " could not be removed: " + std::strerror(errno) + ".";
    return false;
}

}  // namespace kelvarin::posix
