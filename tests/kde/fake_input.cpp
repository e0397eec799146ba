// kelvarin-fake-input: the user's pointer and keyboard in a headless kwin_wayland session, through KWin's
// fake input protocol. One command a line on standard input, each answered "ok" once kwin has taken it:
//   move X Y       the pointer to that point of the screen
//   button CODE 1  press (0: release) an evdev button (BTN_LEFT 272, BTN_RIGHT 273)
//   key CODE 1     press (0: release) an evdev key
// kwin grants the protocol to any client when KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 is in its environment.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "fake-input-client.h"

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < 4) return;
    *static_cast<org_kde_kwin_fake_input**>(data) =
        static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

bool Apply(org_kde_kwin_fake_input* input, const char* line) {
    double x = 0;
    double y = 0;
    unsigned code = 0;
    unsigned state = 0;
    if (std::sscanf(line, "move %lf %lf", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x), wl_fixed_from_double(y));
    } else if (std::sscanf(line, "button %u %u", &code, &state) == 2 && state <= 1) {
        org_kde_kwin_fake_input_button(input, code, state);
    } else if (std::sscanf(line, "key %u %u", &code, &state) == 2 && state <= 1) {
        org_kde_kwin_fake_input_keyboard_key(input, code, state);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kelvarin-fake-input: no Wayland display\n");
        return 1;
    }
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    if (input == nullptr) {
        std::fprintf(stderr, "kelvarin-fake-input: the compositor offers no fake input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "kelvarin-fake-input", "end-to-end tests");
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (!Apply(input, line)) {
            std::fprintf(stderr, "kelvarin-fake-input: not understood: %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "kelvarin-fake-input: the compositor went away\n");
            return 1;
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
