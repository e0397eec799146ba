/*
 * Finds out whether a display server accepts a connection, not merely whether a variable names
 * one. The Wayland socket is tried first; when it is not named or does not answer, X11 is asked
 * through libxcb, provided DISPLAY is set.
 */
#include "platform/main/display_probe.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kelvarin {
namespace {

// An empty variable counts as unset, so a non-null result has at least one character;
// WaylandAnswers needs that for front().
const char* Value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// X11 through libxcb, loaded only for this question so that the program itself links no X library.
bool X11Answers() {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) return true;  // cannot ask: leave the answer to the desktop host
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        // xcb_connect gives an object even when it fails, so the error is asked for separately and
        // the object released either way.
        void* connection = connect(nullptr, nullptr);
        answers = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

bool WaylandAnswers(const char* display) {
    std::string path = display;
    // "wayland-0" with XDG_RUNTIME_DIR at /run/user/1000 becomes /run/user/1000/wayland-0; an
    // absolute value is taken as it stands.
    if (path.front() != '/') {
        const char* runtime = Value("XDG_RUNTIME_DIR");
        if (runtime == nullptr) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit too, hence >= and the + 1 in the copy.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

}  // namespace

bool DisplayReachable() {
    if (const char* wayland = Value("WAYLAND_DISPLAY"); wayland != nullptr && WaylandAnswers(wayland)) return true;
    return Value("DISPLAY") != nullptr && X11Answers();
}

}  // namespace kelvarin
