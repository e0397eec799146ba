/* one-shot-in-c /CMD=COMMAND: the one-shot's job done in plain C, the yardstick for `kelvarin /CMD=...`.
 * Reads Kelvarin.ini beside the program, connects to the TV it names (a dotted address), sends the 9-byte
 * frame, waits for the reply as the program does (until its CR, else the 0.2 s window), reads what came,
 * closes, and saves the settings the safe way when their bytes change: a unique temporary file with the old
 * file's mode, fsync, rename over the old one, fsync of the folder.
 * Exit status: 0 sent, 1 a failure (reported on stderr). */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kItemSize = 256, kConnectTimeoutMs = 1000 };
static const long kReplyWindowNs = 200000000L;

static int Fail(const char* text) {
    fprintf(stderr, "Kelvarin :: Error: %s\n", text);
    return 1;
}

/* The value of "Name=value" items 2, 3 and 6 of the file (address, port, channel mode). */
static void ReadSettings(const char* path, char address[kItemSize], char port[kItemSize], char mode[kItemSize]) {
    char content[4096];
    size_t size = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        for (ssize_t n; size < sizeof content && (n = read(fd, content + size, sizeof content - size)) > 0;)
            size += (size_t)n;
        close(fd);
    }
    size_t pos = 0;
    for (int item = 1; item <= 6 && pos < size; ++item) {
        size_t end = pos;
        while (end < size && content[end] != ',' && content[end] != '\r' && content[end] != '\n') ++end;
        char* target = item == 2 ? address : item == 3 ? port : item == 6 ? mode : NULL;
        const char* equals = memchr(content + pos, '=', end - pos);
        if (target != NULL && equals != NULL) {
            const char* value = equals + 1;
            const char* stop = memchr(value, '=', (size_t)(content + end - value));
            size_t length = (size_t)((stop != NULL ? stop : content + end) - value);
            if (length >= kItemSize) length = kItemSize - 1;
            memcpy(target, value, length);
            target[length] = '\0';
        }
        pos = end + 1;
        if (end < size && content[end] == '\r' && pos < size && content[pos] == '\n') ++pos;
    }
}

static int Connect(const char* address, const char* portText) {
    char* rest = NULL;
    const long port = strtol(portText, &rest, 10);
    struct sockaddr_in to = {.sin_family = AF_INET, .sin_port = htons((unsigned short)port)};
    if (portText[0] == '\0' || *rest != '\0' || port < 1 || port > 65535 ||
        inet_pton(AF_INET, address, &to.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, (const struct sockaddr*)&to, sizeof to) != 0) {
        struct pollfd p = {.fd = fd, .events = POLLOUT};
        int error = 0;
        socklen_t length = sizeof error;
        if (errno != EINPROGRESS || poll(&p, 1, kConnectTimeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

static int SaveSettings(const char* folder, const char* path, const char* address, const char* port, const char* mode) {
    char content[3 * kItemSize + 64];
    const int size =
        snprintf(content, sizeof content, "[General]\r\nTVAddress=%s\r\nTVPort=%s\r\n\r\n[State]\r\nChannelMode=%s\r\n",
                 address, port, strcmp(mode, "TV") == 0 ? "TV" : "DTV");
    /* A file that holds these bytes already is left as it is. */
    const int in = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in >= 0) {
        char now[sizeof content + 1];
        const ssize_t got = read(in, now, sizeof now);
        close(in);
        if (got == size && memcmp(now, content, (size_t)size) == 0) return 0;
    }
    char temporary[4096 + 32];
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
    const int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return -1;
    /* The file keeps its mode. */
    struct stat old;
    const int kept = stat(path, &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    const int written = kept && write(fd, content, (size_t)size) == size && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary, path) != 0) {
        unlink(temporary);
        return -1;
    }
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    const int synced = fsync(dir);
    close(dir);
    return synced;
}

static long MsUntil(const struct timespec* until) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (until->tv_sec - now.tv_sec) * 1000L + (until->tv_nsec - now.tv_nsec + 999999L) / 1000000L;
}

/* The reply is complete when the first bytes to arrive are a whole line (its CR last) or the TV has hung up;
 * a reply that comes in pieces gets the rest of the 0.2 s window, and its last read counts. */
static void AwaitReply(int fd) {
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += kReplyWindowNs;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    for (long left; (left = MsUntil(&until)) > 0;) {
        struct pollfd p = {.fd = fd, .events = POLLIN};
        const int ready = poll(&p, 1, (int)left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char waiting[512];
        const ssize_t n = recv(fd, waiting, sizeof waiting, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0 || waiting[n - 1] == '\r') return;
        break;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
}

int main(int argc, char** argv) {
    if (argc < 2 || strncasecmp(argv[1], "/CMD=", 5) != 0) return Fail("usage: one-shot-in-c /CMD=COMMAND");
    char folder[4096];
    const ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) return Fail("the program's folder is unknown.");
    folder[length] = '\0';
    *strrchr(folder, '/') = '\0';
    char path[4096 + 16];
    snprintf(path, sizeof path, "%s/Kelvarin.ini", folder);
    char address[kItemSize] = "", port[kItemSize] = "", mode[kItemSize] = "";
    ReadSettings(path, address, port, mode);

    /* The frame: the command in upper case, cut or filled to eight characters, then CR. */
    char frame[9];
    const char* command = argv[1] + 5;
    for (size_t i = 0, n = strlen(command); i < 8; ++i) {
        const char c = i < n ? command[i] : ' ';
        frame[i] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    frame[8] = '\r';

    int status = 0;
    const int fd = Connect(address, port);
    if (fd < 0) {
        status = Fail("Error connecting to TV.");
    } else {
        send(fd, frame, sizeof frame, MSG_NOSIGNAL);
        AwaitReply(fd);
        char reply[512];
        ssize_t got = 0;
        for (ssize_t n; (n = recv(fd, reply, sizeof reply, MSG_DONTWAIT)) > 0;) got = n;
        shutdown(fd, SHUT_RDWR);
        close(fd);
        if (got >= 3 && memcmp(reply, "ERR", 3) == 0) {
            fputs("Kelvarin :: Warning: This command seems to be unsupported by your TV.\n", stderr);
            status = 1;
        }
    }
    if (SaveSettings(folder, path, address, port, mode) != 0) {
        status = Fail("The settings could not be saved to Kelvarin.ini. The file was left as it was.");
    }
    return status;
}
