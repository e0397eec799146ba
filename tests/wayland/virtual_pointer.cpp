// kelvarin-virtual-pointer: gives a headless wlroots compositor's seat a pointer device, so that its
// clients get wl_pointer events. The compositor moves and clicks that pointer (sway: `seat - cursor
// set/press/release`); this program only keeps the device alive until its standard input closes.
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "virtual-pointer-v1-client.h"

namespace {

// Both stay null until OnGlobal binds them, so a null after the first roundtrip means that the
// compositor did not announce that interface.
struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

// Called once for each global the compositor announces, in its order. With several seats the first
// one is kept, and later ones are not bound. Both interfaces are bound at version 1.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

// Removals need no action here, but libwayland calls through the listener table, so the entry has
// to be filled.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kelvarin-virtual-pointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // The announcements arrive as events in answer to the registry request. The roundtrip waits
    // until they have been dispatched to OnGlobal; before it both pointers would still be null.
    wl_display_roundtrip(display);
    if (globals.manager == nullptr || globals.seat == nullptr) {
        std::fprintf(stderr, "kelvarin-virtual-pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    // Creating the pointer only queues a request. This roundtrip sends it and waits for the
    // compositor to handle it, so a protocol error shows here as a negative result.
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "kelvarin-virtual-pointer: the compositor refused the pointer\n");
        return 1;
    }
    // Printed once the device exists, so whoever started the program can wait for this line. The
    // flush matters because output to a pipe is buffered and the loop below may block for a long
    // time.
    std::printf("ready\n");
    std::fflush(stdout);

    // Until standard input closes or the compositor goes away.
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    for (;;) {
        // Queued requests go out before the wait, since poll itself sends nothing.
        wl_display_flush(display);
        if (poll(watched, 2, -1) < 0) break;
        // A closed pipe may report POLLHUP without POLLIN, so any event leads to a read. Bytes
        // that arrive are dropped; end of input (0) or an error (-1) ends the loop.
        if (watched[0].revents != 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
        }
        if (watched[1].revents & (POLLERR | POLLHUP)) break;
        if ((watched[1].revents & POLLIN) && wl_display_dispatch(display) < 0) break;
    }
    // The objects go before the connection they belong to, since destroying a proxy needs its
    // display.
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
