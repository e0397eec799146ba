"""GNOME Shell for end-to-end tests: headless on Wayland, or on Xvfb as an X11 session, with the AppIndicator
extension as the tray and the shell's own notification service, on a private session bus and a second private
bus standing in as the system bus (without one the shell ends at start).

As in the sway session, every part runs as the unprivileged user `nobody` when the tests run as root, in a
temporary folder of its own; the folder, the processes and the session bus come from the Wayland session's
Desktop. The shell is scripted through Eval and Screenshot, which serve any caller once a small extension of
ours puts it in unsafe mode; input comes through mutter's RemoteDesktop on Wayland and from xdotool on X11.
"""

import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))
from wayland_desktop import Desktop, Screenshot  # noqa: E402
from checks import Failure, wait_for  # noqa: E402
from private_session import session_bus_config  # noqa: E402

WIDTH, HEIGHT = 1024, 768
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
UNSAFE = "kelvarin-unsafe-mode@tests.kelvarin"
CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shell_client.py")

SETTINGS = """\
[org/gnome/shell]
enabled-extensions=['{appindicator}', '{unsafe}']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/interface]
enable-animations=false
enable-hot-corners=false
"""

UNSAFE_METADATA = {"uuid": UNSAFE, "name": "Unsafe mode for tests", "description": "Eval and Screenshot for tests",
                   "shell-version": ["43"]}
# The shell tells of unsafe mode in a notice of its own, which would hide the program's: it goes at once.
UNSAFE_EXTENSION = """\
const Main = imports.ui.main;
function init() {}
function enable() {
    global.context.unsafe_mode = true;
    Main.messageTray.getSources().forEach(source => source.destroy());
}
function disable() { global.context.unsafe_mode = false; }
"""

# Pointer buttons as evdev codes (RemoteDesktop) and as X buttons (xdotool).
BUTTONS = {"left": (0x110, "1"), "right": (0x111, "3")}
# Keys as X keysyms (RemoteDesktop) and by name (xdotool).
KEYS = {"Return": 0xff0d, "Escape": 0xff1b}


class GnomeDesktop(Desktop):
    def __init__(self, artefacts, x11=False, system_bus=None):
        """`system_bus`: the address of a system bus the test runs (with logind's mock on it); else one of
        the desktop's own, empty."""
        self.x11 = x11
        self.system_bus = system_bus
        self.client = None
        self.last_press = 0.0  # monotonic clock
        super().__init__(artefacts, [CLIENT])

    def start_parts(self):
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome", GSETTINGS_BACKEND="keyfile",
                        XDG_SESSION_TYPE="x11" if self.x11 else "wayland",
                        DBUS_SYSTEM_BUS_ADDRESS=self.system_bus or "unix:path=" + self.path("runtime", "system_bus"))
        buses = [("dbus", self.env["DBUS_SESSION_BUS_ADDRESS"])]
        if not self.system_bus:
            buses.append(("system-bus", self.env["DBUS_SYSTEM_BUS_ADDRESS"]))
        for name, address in buses:
            self.write(self.path(name + ".conf"), session_bus_config(address))
            self.start(name, ["dbus-daemon", "--config-file=" + self.path(name + ".conf"), "--nofork", "--nopidfile"])
            wait_for("the bus " + name, lambda: os.path.exists(address[len("unix:path="):]))
        self.write(self.path("home", ".config", "glib-2.0", "settings", "keyfile"),
                   SETTINGS.format(appindicator=APPINDICATOR, unsafe=UNSAFE))
        # Without a display manager the shell would say once that the screen cannot be locked.
        self.write(self.path("home", ".local", "share", "gnome-shell", "lock-warning-shown"), "")
        extension = self.path("home", ".local", "share", "gnome-shell", "extensions", UNSAFE)
        self.write(os.path.join(extension, "metadata.json"), json.dumps(UNSAFE_METADATA))
        self.write(os.path.join(extension, "extension.js"), UNSAFE_EXTENSION)

        started = time.monotonic()
        if self.x11:
            self.start_xvfb()
            self.start("gnome-shell", ["gnome-shell", "--x11", "--replace"])
        else:
            self.start("gnome-shell", ["gnome-shell", "--headless", "--wayland",
                                       "--virtual-monitor", "%dx%d" % (WIDTH, HEIGHT)])
        names = ["org.gnome.Shell", "org.kde.StatusNotifierWatcher"] + ([] if self.x11 else [
            "org.gnome.Mutter.RemoteDesktop"])
        wait_for("GNOME Shell on the bus", lambda: self.shell_alive() and all(self.bus_has(n) for n in names), 30)
        self.client = self.start("client", ["python3", os.path.join(self.bin, "shell_client.py")],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.ask_client()
        if not self.x11:
            # The shell shows its screen-sharing indicator in the panel for the input's session, and a click on
            # it ends the session: start it before anything is placed in the panel.
            self.ask_client("start input")
        wait_for("the shell's start-up to complete", lambda: not self.eval("Main.layoutManager._startingUp"), 30)
        # The session starts in the overview.
        self.eval("Main.overview.hide()")
        wait_for("the overview to close",
                 lambda: not self.eval("Main.overview.visible || Main.overview.animationInProgress"))
        self.startup_seconds = time.monotonic() - started
        for variable in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"):
            value = self.eval("imports.gi.GLib.getenv(%s)" % json.dumps(variable))
            if value:
                self.env[variable] = value

        # The shell owns no org.freedesktop.Notifications itself: its service does, which a bus that starts
        # nothing does not start.
        self.start("notifications", ["gjs", "/usr/share/gnome-shell/org.gnome.Shell.Notifications"])
        wait_for("the notification service", lambda: self.bus_has("org.freedesktop.Notifications"))

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        log = open(self.artefact("xvfb.log"), "wb")
        self.logs.append(log)
        self.processes["xvfb"] = subprocess.Popen(
            self.as_user + ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                            "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=log, stderr=log, cwd=self.folder, env=self.env)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start; see " + self.artefact("xvfb.log"))
        self.env["DISPLAY"] = ":" + number

    def shell_alive(self):
        if self.processes["gnome-shell"].poll() is not None:
            raise Failure("GNOME Shell ended; see " + self.artefact("gnome-shell.log"))
        return True

    # --- the shell, through our client ---

    def ask_client(self, *request):
        if request:
            self.client.stdin.write((json.dumps(request) + "\n").encode())
            self.client.stdin.flush()
        line = self.client.stdout.readline()
        if not line:
            raise Failure("the shell's client ended; see " + self.artefact("client.log"))
        answer = json.loads(line)
        if "error" in answer:
            raise Failure("%s: %s" % (request[0] if request else "the client", answer["error"]))
        return answer["value"]

    def eval(self, code):
        return self.ask_client("eval", code)

    def pid_of(self, bus_name):
        return self.ask_client("pid", bus_name)

    def screenshot(self, name=None):
        """The screen as the shell shows it; kept in the artefacts as `name` if given."""
        png, ppm = self.path("screenshot.png"), self.path("screenshot.ppm")
        self.ask_client("screenshot", png, ppm)
        if name:
            shutil.copy(png, self.artefact(name))
        with open(ppm, "rb") as written:
            return Screenshot(written.read())

    def windows(self):
        """The shell's windows: dicts with pid, title, type (a MetaWindowType), client (a MetaWindowClientType),
        rect (x, y, width, height) and whether it is shown."""
        return self.eval("""global.get_window_actors().map(a => a.meta_window).map(w => {
            const r = w.get_frame_rect();
            return {pid: w.get_pid(), title: w.get_title(), type: w.get_window_type(), client: w.get_client_type(),
                    rect: [r.x, r.y, r.width, r.height], shown: w.showing_on_its_workspace()};
        })""")

    def windows_of(self, pid):
        return [w for w in self.windows() if w["pid"] == pid]

    # --- the user's hands ---

    def pointer(self):
        return tuple(self.eval("global.get_pointer()")[:2])

    def move_pointer(self, x, y):
        if self.x11:
            self.run("xdotool", "mousemove", str(x), str(y))
            return
        # Relative motion only (absolute motion needs a screen cast stream): move by the difference. Mutter
        # takes the motion on its input thread after the call has returned, so each move is waited for before
        # the next is worked out from where the pointer is: else a busy shell gets the same move twice.
        for _ in range(5):
            at = self.pointer()
            if at == (x, y):
                return
            self.ask_client("motion", x - at[0], y - at[1])
            wait_for("the pointer to move from %r towards %r" % (at, (x, y)), lambda: self.pointer() != at, 10)
        raise Failure("the pointer did not reach %r; it is at %r" % ((x, y), self.pointer()))

    def press(self, button, pressed):
        if self.x11:
            self.run("xdotool", "mousedown" if pressed else "mouseup", BUTTONS[button][1])
        else:
            self.ask_client("button", BUTTONS[button][0], pressed)

    def click(self, x, y, button="left", count=1, interval=0.08):
        """Clicks at (x, y); the time of the first press (monotonic clock)."""
        self.move_pointer(x, y)
        first = None
        for n in range(count):
            if n:
                time.sleep(interval)
            self.last_press = time.monotonic()
            first = first or self.last_press
            self.press(button, True)
            self.press(button, False)
        return first

    def key(self, name):
        if self.x11:
            self.run("xdotool", "key", name)
        else:
            self.ask_client("key", KEYS[name], True)
            self.ask_client("key", KEYS[name], False)

    def close(self):
        if self.client and self.client.poll() is None:
            self.client.stdin.close()
        super().close()
