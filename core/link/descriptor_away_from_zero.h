// Handle 0 means "no link" to the TV link's functions, so a socket must never sit on descriptor 0 (a closed
// stdin frees it).
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace kelvarin {

inline int AwayFromZero(int fd) {
    if (fd != 0) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

}  // namespace kelvarin
