// How many sockets this process holds open: a socket left behind shows as one more.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace kelvarin::testing {

inline std::size_t OpenSockets() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return 0;
    std::size_t sockets = 0;
    while (const dirent* entry = readdir(folder)) {
        char target[64] = {};
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(path.c_str(), target, sizeof target - 1) > 0 && std::string(target).starts_with("socket:")) {
            ++sockets;
        }
    }
    closedir(folder);
    return sockets;
}

}  // namespace kelvarin::testing
