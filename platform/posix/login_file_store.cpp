/*
 * Keeps the TV's login as two lines of text in one file and reads it back only if the file passes
 * its checks. Load, Save and Forget each clear problem_ first and fill it on failure, so it
 * describes the latest call alone. Load judges the opened file before it reads, then splits and
 * checks the text; Save checks the login, makes the folder and replaces the file whole. Buffers
 * that held the password are wiped before they are released.
 */
#include "platform/posix/login_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/link/login_text.h"
#include "core/settings/file_writes_posix.h"
#include "platform/posix/owner_only_file.h"
#include "platform/posix/settings_folder.h"

namespace kelvarin::posix {
namespace {

// A name and a password of a TV are a few dozen bytes; anything larger is not our file.
constexpr std::size_t kMaxFileBytes = 4096;

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The mask drops the file type bits, so a mode of 0100644 gives "0644", and four digits with the
// ending zero fit the buffer.
std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// One line of the file without its LF, and without the CR before it when another program wrote CR LF.
std::string LineText(const std::string& content, std::size_t start, std::size_t end) {
    // The test against start keeps an empty line from looking at the byte before it.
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
        // No file means no login stored yet: problem_ stays empty, which tells this case from a
        // refusal.
        if (errno == ENOENT) return std::nullopt;
        problem_ = errno == ELOOP ? refused + "it is a symbolic link. Remove it and store the login again."
                                  : "The TV's login in " + path_ + " could not be read: " + std::strerror(errno) + ".";
        return std::nullopt;
    }
    // The facts come from the open descriptor, not the path, so they hold for the very file read
    // below even if the path is replaced meanwhile.
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        problem_ = refused + "it is not a plain file.";
    } else if (facts.st_uid != geteuid()) {
        problem_ = refused + "it belongs to another user.";
    } else if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problem_ = refused + "others may read it (its mode is " + Octal(facts.st_mode) +
                   "). Make it yours alone with: chmod 600 " + path_;
    }
    // One byte more than the limit, so that a file too large shows as got = 4097 without being
    // read to its end.
    std::string content(kMaxFileBytes + 1, '\0');
    std::size_t got = 0;
    // A refusal above leaves problem_ set, and then nothing is read.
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
        // The second LF must be the last byte read: "ab\ncd\n" has its LFs at 2 and 5, and 5 + 1
        // equals got = 6. A missing last LF or a third line is refused.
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
    const std::string failed = "It could not be written to " + path_ + ": ";
    // Every missing folder on the way, made private to the user as the XDG rules ask.
    if (!CreateFolders(FolderOf(path_), S_IRWXU)) {
        problem_ = failed + std::strerror(errno) + ".";
        return false;
    }
    std::string content;
    // Room for both texts and two LFs at once; growing later could leave a copy of the password in
    // freed memory.
    content.reserve(login.name.size() + login.password.size() + 2);
    content += login.name;
    content += '\n';
    content += login.password;
    content += '\n';
    const bool written = ReplaceOwnerOnlyFile(path_, content);
    // Kept at once, because later calls may change errno before the message is made.
    const int error = errno;
    WipeSecret(content);
    if (written) return true;
    problem_ = failed + std::strerror(error) + ".";
    return false;
}

bool LoginFileStore::Forget() {
    problem_.clear();
    // What an interrupted save left behind holds the password as well.
    unlink(OwnerOnlyTemporary(path_).c_str());
    // A file already gone counts as forgotten.
    if (unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    problem_ = "The file " + path_ + " could not be removed: " + std::strerror(errno) + ".";
    return false;
}

}  // namespace kelvarin::posix
