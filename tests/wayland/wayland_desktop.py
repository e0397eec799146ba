"""A Wayland desktop for end-to-end tests: headless sway with a seat pointer, a private session bus, and on
demand waybar's tray (the StatusNotifierItem host and watcher) and mako (the notification server).

Sway will not run as root, so when the tests run as root (as CI does) every part of the desktop runs as the
unprivileged user `nobody`, in a temporary folder of its own. Every process is started with a death signal,
so that none outlives the test, and is ended by close() in any case.
"""

import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The checks, the simulated TV of the X session's test, and the private session bus.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, wait_for  # noqa: E402
from private_session import session_bus_config  # noqa: E402

WIDTH, HEIGHT = 1024, 768
BAR_HEIGHT = 30
BAR_COLOUR = (0x20, 0x40, 0x60)
BACKGROUND = (0x30, 0x30, 0x30)

SWAY_CONFIG = """\
output HEADLESS-1 mode {width}x{height} position 0 0 background #303030 solid_color
default_border normal
focus_follows_mouse no
exec env > {folder}/sway.env
"""


WAYBAR_CONFIG = {
    "layer": "top",
    "position": "top",
    "height": BAR_HEIGHT,
    "modules-left": [],
    "modules-center": [],
    "modules-right": ["tray"],
    "tray": {"icon-size": 24, "spacing": 8},
}
WAYBAR_STYLE = """\
* { font-family: "Liberation Sans"; font-size: 13px; border: none; border-radius: 0; min-height: 0; }
window#waybar { background-color: #204060; }
#tray { padding: 0 10px; }
"""


class Screenshot:
    """A screenshot as RGB pixels (a binary PPM, as grim writes it)."""

    def __init__(self, ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if not header:
            raise Failure("the screenshot is no PPM image")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = ppm[header.end():header.end() + self.width * self.height * 3]

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def matching(self, area, test, step=1):
        """The pixels of area (x, y, width, height) for which test(rgb) holds, as (x, y); every step-th only."""
        x0, y0, w, h = area
        return [(x, y) for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step) if test(self.pixel(x, y))]

    def region(self, seed, test):
        """The bounds (x, y, width, height) of the pixels for which test(rgb) holds that connect to seed."""
        if not test(self.pixel(*seed)):
            return None
        seen, todo = {seed}, [seed]
        while todo:
            x, y = todo.pop()
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near not in seen and 0 <= near[0] < self.width and 0 <= near[1] < self.height \
                        and test(self.pixel(*near)):
                    seen.add(near)
                    todo.append(near)
        return self.bounds(seen)

    def text_lines(self, area, is_text):
        """The lines of text in area (x, y, width, height), top to bottom: for each, its middle row and its
        width. A line is five rows or more with text in each; a lone row (a separator) is none."""
        x, y, w, h = area
        lines, run, columns = [], [], []
        for row in range(y, y + h):
            text = self.matching((x + 4, row, w - 8, 1), is_text)
            if len(text) >= 3:
                run.append(row)
                columns += [p[0] for p in text]
                continue
            if len(run) >= 5:
                lines.append((run[len(run) // 2], max(columns) - min(columns) + 1))
            run, columns = [], []
        return lines

    def bounds(self, points):
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class Desktop:
    def __init__(self, artefacts, helpers):
        self.artefacts = artefacts
        self.processes = {}
        self.logs = []
        if os.geteuid() == 0:
            # In /tmp, whatever TMPDIR says: every folder above it must be open to the desktop's user.
            self.folder = tempfile.mkdtemp(prefix="kelvarin-wayland-", dir="/tmp")
            user = pwd.getpwnam("nobody")
            self.uid, self.gid = user.pw_uid, user.pw_gid
            self.as_user = ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--clear-groups",
                            "--pdeathsig=SIGKILL", "--"]
        else:
            self.folder = os.path.realpath(tempfile.mkdtemp(prefix="kelvarin-wayland-"))
            self.uid, self.gid = os.getuid(), os.getgid()
            self.as_user = ["setpriv", "--pdeathsig=SIGKILL", "--"]
        self.runtime = self.path("runtime")
        self.home = self.path("home")
        for folder in (self.runtime, self.home):
            os.mkdir(folder, 0o700)
        # Our own programs are copied here: the build folder may be unreadable for the desktop's user.
        self.bin = self.path("bin")
        os.mkdir(self.bin)
        for helper in helpers:
            shutil.copy(helper, self.bin)
        self.give_to_user(self.folder)
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.home, "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.runtime, "XDG_CONFIG_HOME": self.path("home", ".config"),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.path("runtime", "bus"),
        }
        # A sanitizer build's settings reach the program.
        self.env.update({k: v for k, v in os.environ.items() if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")})
        try:
            self.start_parts()
        except BaseException:
            self.close()
            raise

    def start_parts(self):
        self.start_sway()
        self.write(self.path("bus.conf"), session_bus_config(self.env["DBUS_SESSION_BUS_ADDRESS"]))
        self.bus = self.start("dbus", ["dbus-daemon", "--config-file=" + self.path("bus.conf"), "--nofork",
                                       "--nopidfile"])
        wait_for("the session bus", lambda: os.path.exists(self.path("runtime", "bus")))
        self.pointer = self.start("pointer", [os.path.join(self.bin, "kelvarin-virtual-pointer")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if self.pointer.stdout.readline().strip() != b"ready":
            raise Failure("the virtual pointer did not start; see " + self.artefact("pointer.log"))
        wait_for("the seat's pointer", lambda: any(seat["capabilities"] & 1 for seat in self.sway_json("get_seats")))

    # --- files and processes ---

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def artefact(self, name):
        return os.path.join(self.artefacts, name)

    def give_to_user(self, top):
        for folder, dirs, files in os.walk(top):
            for name in [folder] + [os.path.join(folder, f) for f in dirs + files]:
                os.chown(name, self.uid, self.gid)

    def write(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        self.give_to_user(self.folder)

    def start(self, name, command, env=None, stdin=subprocess.DEVNULL, stdout=None, cwd=None):
        """Starts a long-running part of the desktop as the desktop's user; its output goes to <name>.log."""
        log = open(self.artefact(name + ".log"), "wb")
        self.logs.append(log)
        process = subprocess.Popen(self.as_user + command, env=env or self.env, cwd=cwd or self.folder, stdin=stdin,
                                   stdout=stdout if stdout else log, stderr=log)
        self.processes[name] = process
        return process

    def stop(self, name):
        process = self.processes.pop(name, None)
        if process is None or process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)

    def run(self, *command, check=True, seconds=15, env=None):
        """A short command as the desktop's user; its standard output."""
        try:
            done = subprocess.run(self.as_user + list(command), env=env or self.env, cwd=self.folder,
                                  capture_output=True, timeout=seconds, check=False)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %d s" % (command[0], seconds)) from None
        if check and done.returncode != 0:
            raise Failure("%s failed (%d): %s" % (command[0], done.returncode, done.stderr.decode(errors="replace")))
        return done.stdout

    def close(self):
        # The program first, the desktop's own parts last.
        for name in reversed(list(self.processes)):
            self.stop(name)
        for log in self.logs:
            log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # --- sway ---

    def start_sway(self):
        config = self.path("sway.config")
        self.write(config, SWAY_CONFIG.format(width=WIDTH, height=HEIGHT, folder=self.folder))
        env = dict(self.env, WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_HEADLESS_OUTPUTS="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        self.start("sway", ["sway", "--config", config], env=env)
        environment = wait_for("sway to start", lambda: self.sway_environment(), 20)
        self.env["WAYLAND_DISPLAY"] = environment["WAYLAND_DISPLAY"]
        self.env["SWAYSOCK"] = environment["SWAYSOCK"]
        if "DISPLAY" in environment:
            self.env["DISPLAY"] = environment["DISPLAY"]
        wait_for("sway's output", lambda: self.sway_json("get_outputs", check=False))

    def sway_environment(self):
        if self.processes["sway"].poll() is not None:
            raise Failure("sway ended at start; see " + self.artefact("sway.log"))
        try:
            with open(self.path("sway.env")) as written:
                pairs = [line.rstrip("\n").split("=", 1) for line in written if "=" in line]
        except FileNotFoundError:
            return None
        environment = dict(pairs)
        return environment if "SWAYSOCK" in environment and "WAYLAND_DISPLAY" in environment else None

    def sway_json(self, kind, check=True):
        try:
            return json.loads(self.run("swaymsg", "--raw", "-t", kind, check=check) or b"null")
        except json.JSONDecodeError:
            return None

    def swaymsg(self, *command):
        self.run("swaymsg", *command)

    def windows(self):
        """Every window in sway's tree (tiled or floating): dicts with pid, app_id, name, shell, rect, focused."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and "pid" in node and not node.get("nodes"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.sway_json("get_tree"))
        return found

    def windows_of(self, pid):
        return [w for w in self.windows() if w["pid"] == pid]

    def drawn(self, window):
        """True once the window's middle shows something other than the desktop's background."""
        rect = window["rect"]
        return self.screenshot().pixel(rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2) != BACKGROUND

    # --- the user's hands and eyes ---

    def click(self, x, y, button="button1", count=1, interval=0.08):
        self.swaymsg("seat", "-", "cursor", "set", str(x), str(y))
        for n in range(count):
            if n:
                time.sleep(interval)
            self.swaymsg("seat", "-", "cursor", "press", button)
            self.swaymsg("seat", "-", "cursor", "release", button)

    def move_pointer(self, x, y):
        self.swaymsg("seat", "-", "cursor", "set", str(x), str(y))

    def keys(self, *arguments):
        """wtype, through the virtual keyboard protocol: e.g. keys("-k", "Escape"). The seat has no keyboard
        but wtype's own, so clients first need a moment to take it up, and to read the keys before it goes."""
        self.run("wtype", "-s", "300", *arguments, "-s", "100")

    def screenshot(self, name=None):
        shot = Screenshot(self.run("grim", "-t", "ppm", "-"))
        if name:
            # PNG for people to look at; the test reads the PPM.
            with open(self.artefact(name), "wb") as out:
                out.write(self.run("grim", "-"))
        return shot

    # --- the session bus ---

    def bus_call(self, destination, path, method, *arguments):
        return self.run("dbus-send", "--session", "--print-reply", "--dest=" + destination, path, method, *arguments,
                        check=False).decode(errors="replace")

    def bus_has(self, name):
        reply = self.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                              "string:" + name)
        return "boolean true" in reply

    def registered_items(self):
        reply = self.bus_call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                              "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                              "string:RegisteredStatusNotifierItems")
        return [line.split('"')[1] for line in reply.splitlines() if line.strip().startswith('string "')]

    # --- the tray and the notification server ---

    def start_waybar(self):
        folder = self.path("waybar")
        self.write(os.path.join(folder, "config"), json.dumps(WAYBAR_CONFIG))
        self.write(os.path.join(folder, "style.css"), WAYBAR_STYLE)
        self.start("waybar", ["waybar", "--config", os.path.join(folder, "config"),
                              "--style", os.path.join(folder, "style.css")])
        wait_for("waybar's StatusNotifierWatcher", lambda: self.bus_has("org.kde.StatusNotifierWatcher"), 15)
        wait_for("waybar's bar", lambda: self.screenshot().pixel(WIDTH // 2, BAR_HEIGHT // 2) == BAR_COLOUR)

    def start_mako(self):
        # Notifications at the bottom, away from the tray's menus at the top.
        self.write(self.path("home", ".config", "mako", "config"),
                   "default-timeout=0\nanchor=bottom-left\nfont=Liberation Sans 11\n")
        self.start("mako", ["mako"])
        wait_for("mako on the bus", lambda: self.bus_has("org.freedesktop.Notifications"))

    def notifications(self):
        """mako's shown notifications: (id, summary, body)."""
        listed = json.loads(self.run("makoctl", "list"))
        return [(n["id"]["data"], n["summary"]["data"], n["body"]["data"]) for n in listed["data"][0]]

    def dismiss(self, notification_id):
        self.run("makoctl", "dismiss", "-n", str(notification_id))
