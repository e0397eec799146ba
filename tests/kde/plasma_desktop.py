"""KDE Plasma 5 for end-to-end tests, headless: kwin, kded (the StatusNotifierWatcher), the activity manager
and plasmashell, whose panel holds the system tray (the StatusNotifierItem host) and which is also the
notification server. Like the sway session, every part runs as the unprivileged user `nobody` under root, in
a folder of its own, on a private session bus that starts no services and a private system bus.

On X11 the screen is Xvfb's: xdotool clicks and types, ImageMagick's import takes the screenshots, and the
windows are read from the X server. On Wayland kwin_wayland draws a virtual output: kelvarin-fake-input clicks
and types through KWin's fake input protocol, kelvarin-kwin-screenshot takes the screenshots, and a KWin
script lists the windows. A plain wallpaper of the sway session's background colour makes anything drawn on
the desktop stand out.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))
from wayland_desktop import BACKGROUND, Desktop, Screenshot  # noqa: E402
from checks import Failure, wait_for  # noqa: E402
from private_session import session_bus_config  # noqa: E402

WIDTH, HEIGHT = 1024, 768
# The default layout's one panel, along the bottom edge, with the system tray at its right end.
PANEL_HEIGHT = 44
LIBEXEC = "/usr/lib/x86_64-linux-gnu/libexec"

# A quiet desktop: no animations, no splash screen; no compositing on Xvfb, which has no GL.
CONFIG_FILES = {
    "kdeglobals": "[KDE]\nAnimationDurationFactor=0\n",
    "ksplashrc": "[KSplash]\nEngine=none\n",
    "kwinrc": "[Compositing]\nEnabled=false\n",
}
SESSION = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "5",
           "XDG_SESSION_DESKTOP": "KDE"}
PLAIN_WALLPAPER = """\
var desktop = desktops()[0];
desktop.wallpaperPlugin = 'org.kde.color';
desktop.currentConfigGroup = ['Wallpaper', 'org.kde.color', 'General'];
desktop.writeConfig('Color', '#%02x%02x%02x');
""" % BACKGROUND

# What the bus monitor keeps: notices and their ends, a tray's activations and the menu's events.
WATCHED = [
    "interface='org.freedesktop.Notifications'",
    "type='method_return',sender='org.freedesktop.Notifications'",
    "interface='org.kde.StatusNotifierItem',member='Activate'",
    "interface='com.canonical.dbusmenu',member='Event'",
]


def system_bus_config(listen):
    return session_bus_config(listen).replace("<type>session</type>", "<type>system</type>")


class BusWatch:
    """The messages of WATCHED on the session bus, as dbus-monitor prints them, parsed as they come: dicts of
    the header's fields (kind, sender, destination, serial, reply_serial, interface, member) and args, the
    top-level values in order (strings unquoted, numbers as int)."""

    HEADER = re.compile(r"^(method call|method return|signal|error) ")
    VALUE = re.compile(r"^   (string|u?int(?:16|32|64)|boolean|byte|double|object path) (.*)$")

    def __init__(self, process, copy):
        self.messages = []
        self.copy = copy
        threading.Thread(target=self._read, args=(process.stdout,), daemon=True).start()

    def _read(self, output):
        message = None
        for raw in output:
            self.copy.write(raw)
            line = raw.decode(errors="replace").rstrip("\n")
            if self.HEADER.match(line):
                fields = dict(re.findall(r"(\w+)=([^\s;]+)", line))
                message = dict(fields, kind=self.HEADER.match(line).group(1), args=[])
                self.messages.append(message)
                continue
            value = self.VALUE.match(line)
            if message is not None and value:
                kind, text = value.groups()
                message["args"].append(text[1:-1] if kind == "string" else
                                       text == "true" if kind == "boolean" else
                                       int(text) if "int" in kind or kind == "byte" else text)
        self.copy.close()

    def calls(self, member, **fields):
        return [m for m in list(self.messages) if m["kind"] == "method call" and m.get("member") == member
                and all(m.get(k) == v for k, v in fields.items())]

    def signals(self, member):
        return [m for m in list(self.messages) if m["kind"] == "signal" and m.get("member") == member]

    def notices(self):
        """The notifications shown: dicts of id, title and text, in the order they came."""
        shown = []
        for call in self.calls("Notify"):
            replies = [m for m in list(self.messages) if m["kind"] == "method return"
                       and m.get("reply_serial") == call["serial"] and m.get("destination") == call["sender"]]
            if replies and replies[0]["args"]:
                shown.append({"id": replies[0]["args"][0], "title": call["args"][3], "text": call["args"][4]})
        return shown

    def closed(self, notice_id):
        """Why the server closed a notification (2: the user dismissed it), or None."""
        reasons = [s["args"][1] for s in self.signals("NotificationClosed") if s["args"][0] == notice_id]
        return reasons[0] if reasons else None

    def invoked(self, notice_id):
        return [s["args"][1] for s in self.signals("ActionInvoked") if s["args"][0] == notice_id]


class PlasmaDesktop(Desktop):
    session_type = None
    # The address of a system bus the test runs (with logind's mock on it); else the desktop has one of its own.
    system_bus = None

    def start_parts(self):
        for name, text in CONFIG_FILES.items():
            self.write(self.path("home", ".config", name), text)
        self.env.update(SESSION, XDG_SESSION_TYPE=self.session_type)
        self.start_buses()
        self.start_compositor()
        monitor = self.start("bus-monitor", ["dbus-monitor", "--session"] + WATCHED, stdout=subprocess.PIPE)
        self.bus_watch = BusWatch(monitor, open(self.artefact("bus-messages.log"), "wb"))
        self.start_plasma()

    def start_buses(self):
        buses = [("bus", session_bus_config)] + ([] if self.system_bus else [("system-bus", system_bus_config)])
        for name, config in buses:
            self.write(self.path(name + ".conf"), config("unix:path=" + self.path("runtime", name)))
            self.start(name, ["dbus-daemon", "--config-file=" + self.path(name + ".conf"), "--nofork",
                              "--nopidfile"])
            wait_for("the " + name, lambda: os.path.exists(self.path("runtime", name)))
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.system_bus or "unix:path=" + self.path("runtime", "system-bus")

    def start_plasma(self):
        self.start("kded", ["kded5"])
        wait_for("kded's StatusNotifierWatcher", lambda: self.bus_has("org.kde.StatusNotifierWatcher"), 20)
        self.start("activities", [os.path.join(LIBEXEC, "kactivitymanagerd")])
        wait_for("the activity manager", lambda: self.bus_has("org.kde.ActivityManager"), 20)
        self.start("plasmashell", ["plasmashell", "--no-respawn"])
        wait_for("Plasma's system tray", self.tray_host_registered, 30)
        wait_for("Plasma's notification server", lambda: self.bus_has("org.freedesktop.Notifications"), 20)
        self.plasmashell = self.processes["plasmashell"].pid
        self.bus_call("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                      "string:" + PLAIN_WALLPAPER)
        wait_for("the panel and the plain desktop", self.panel_drawn, 15)

    def tray_host_registered(self):
        if self.processes["plasmashell"].poll() is not None:
            raise Failure("plasmashell ended at start; see " + self.artefact("plasmashell.log"))
        reply = self.bus_call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                              "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                              "string:IsStatusNotifierHostRegistered")
        return "boolean true" in reply

    def panel_drawn(self):
        shot = self.screenshot()
        return shot.pixel(WIDTH // 2, HEIGHT // 2) == BACKGROUND and \
            shot.pixel(WIDTH // 2, HEIGHT - PANEL_HEIGHT // 2) != BACKGROUND

    def caller_pid(self, unique_name):
        reply = self.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + unique_name)
        match = re.search(r"uint32 (\d+)", reply)
        return int(match.group(1)) if match else None

    # --- the user's eyes ---

    def screenshot(self, name=None):
        ppm = self.screen_ppm()
        shot = Screenshot(ppm)
        if name:
            # PNG for people to look at; the test reads the PPM.
            png = subprocess.run(["convert", "ppm:-", "png:-"], input=ppm, capture_output=True, check=True).stdout
            with open(self.artefact(name), "wb") as out:
                out.write(png)
        return shot

    def windows_of(self, pid):
        return [w for w in self.windows() if w["pid"] == pid]

    def plasma_windows(self, kind):
        """Plasma's windows of a kind ("menu", "notification") on screen, as windows() gives them."""
        return [w for w in self.windows() if w["pid"] == self.plasmashell and w["kind"] == kind]

    # --- the user's hands ---

    def keys(self, *arguments):
        """Keys by name, as wtype's -k takes them: keys("-k", "Return")."""
        for name in arguments[1::2]:
            self.key(name)


class PlasmaX11(PlasmaDesktop):
    session_type = "x11"
    # _NET_WM_WINDOW_TYPE's first value, for the kinds of window the tests look for.
    KINDS = {"_NET_WM_WINDOW_TYPE_POPUP_MENU": "menu", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU": "menu",
             "_NET_WM_WINDOW_TYPE_NOTIFICATION": "notification"}

    def start_compositor(self):
        xvfb = self.start("xvfb", ["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                                   "-nolisten", "tcp"], stdout=subprocess.PIPE)
        number = xvfb.stdout.readline().strip().decode()
        if not number:
            raise Failure("Xvfb did not start; see " + self.artefact("xvfb.log"))
        self.env["DISPLAY"] = ":" + number
        self.start("kwin", ["kwin_x11"])
        wait_for("kwin to manage the screen",
                 lambda: "window id #" in self.x_run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 20)

    def x_run(self, *command):
        return self.run(*command, check=False).decode(errors="replace")

    def screen_ppm(self):
        return self.run("import", "-window", "root", "-depth", "8", "ppm:-")

    def windows(self):
        """The windows on screen, override-redirect ones too: dicts of pid, app_id (the class), name, kind and
        rect, as sway describes its windows."""
        found = []
        for wid in self.x_run("xdotool", "search", "--onlyvisible", "--classname", ".").split():
            props = self.x_run("xprop", "-id", wid, "_NET_WM_PID", "WM_CLASS", "_NET_WM_WINDOW_TYPE", "_NET_WM_NAME")
            geometry = self.x_run("xdotool", "getwindowgeometry", "--shell", wid)
            if "WIDTH=" not in geometry:
                continue  # gone meanwhile
            value = lambda key: int(re.search(key + r"=(-?\d+)", geometry).group(1))
            pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", props)
            app_id = re.search(r'WM_CLASS\(STRING\) = "[^"]*", "([^"]*)"', props)
            kind = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (\w+)", props)
            name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
            found.append({"pid": int(pid.group(1)) if pid else None, "app_id": app_id.group(1) if app_id else "",
                          "name": name.group(1) if name else "", "shell": "x11",
                          "kind": self.KINDS.get(kind.group(1), "other") if kind else "other",
                          "rect": {"x": value("X"), "y": value("Y"), "width": value("WIDTH"),
                                   "height": value("HEIGHT")}})
        return found

    def move_pointer(self, x, y):
        self.x_run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y, button="button1", count=1, interval=0.08):
        self.x_run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(count), "--delay",
                   str(int(interval * 1000)), button[len("button"):])

    def key(self, name):
        self.x_run("xdotool", "key", name)


class PlasmaWayland(PlasmaDesktop):
    session_type = "wayland"
    # evdev codes (linux/input-event-codes.h)
    BUTTONS = {"button1": 272, "button2": 274, "button3": 273}
    KEYS = {"Escape": 1, "Return": 28, "Up": 103}
    # A KWin script's print() reaches kwin's standard error; the marker finds the line again.
    LIST_WINDOWS = """\
print("%s " + JSON.stringify(workspace.clientList().map(function (w) {
    var g = w.frameGeometry;
    return {pid: w.pid, app_id: String(w.resourceClass), name: w.caption, popup: !!w.popupWindow,
            notification: !!(w.notification || w.criticalNotification), tooltip: !!w.tooltip,
            rect: {x: g.x, y: g.y, width: g.width, height: g.height}};
})));
"""

    def start_compositor(self):
        # A plain copy: the installed binary's file capability is refused where the bounding set lacks it.
        kwin = os.path.join(self.bin, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", kwin)
        env = dict(self.env, QT_QPA_PLATFORM="wayland-org.kde.kwin.qpa", KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        self.start("kwin", [kwin, "--virtual", "--no-lockscreen", "--width", str(WIDTH), "--height", str(HEIGHT),
                            "--socket", "wayland-kde"], env=env)
        wait_for("kwin's Wayland socket", lambda: os.path.exists(self.path("runtime", "wayland-kde")), 20)
        wait_for("kwin on the bus", lambda: self.bus_has("org.kde.KWin"), 20)
        self.env.update(WAYLAND_DISPLAY="wayland-kde", QT_QPA_PLATFORM="wayland")
        self.hands = self.start("fake-input", [os.path.join(self.bin, "kelvarin-fake-input")],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if self.hands.stdout.readline().strip() != b"ready":
            raise Failure("the fake input did not start; see " + self.artefact("fake-input.log"))
        self.listed = 0

    def screen_ppm(self):
        return self.run(os.path.join(self.bin, "kelvarin-kwin-screenshot"), str(WIDTH), str(HEIGHT))

    def windows(self):
        """The windows on screen, popups too: dicts of pid, app_id, name, kind and rect."""
        # kwin's log has other writers too; a list that a line of theirs broke into is asked for again.
        for _ in range(3):
            found = self.listed_windows()
            if found is not None:
                break
        else:
            raise Failure("kwin's list of windows could not be read; see " + self.artefact("kwin.log"))
        for window in found:
            window["shell"] = "wayland"
            window["kind"] = "notification" if window["notification"] else \
                "menu" if window["popup"] and not window["tooltip"] else "other"
        return found

    def listed_windows(self):
        """What one run of the listing script printed, or None when its line does not read as JSON."""
        self.listed += 1
        name = "kelvarin-list-%d" % self.listed
        script = self.path(name + ".js")
        self.write(script, self.LIST_WINDOWS % name)
        reply = self.bus_call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript",
                              "string:" + script, "string:" + name)
        if "int32" not in reply:
            raise Failure("kwin did not take the script: " + reply)
        self.bus_call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start")
        printed = wait_for("kwin's list of windows", lambda: self.printed(name), 5)
        self.bus_call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript", "string:" + name)
        try:
            return json.loads(printed)
        except ValueError:
            return None

    def printed(self, marker):
        """The rest of the line the script printed after its marker, once the line has ended."""
        with open(self.artefact("kwin.log"), errors="replace") as log:
            lines = [line for line in log if line.startswith("js: " + marker + " ") and line.endswith("\n")]
        return lines[0][len("js: " + marker + " "):] if lines else None

    def tell_hands(self, *commands):
        for command in commands:
            self.hands.stdin.write((command + "\n").encode())
            self.hands.stdin.flush()
            if self.hands.stdout.readline().strip() != b"ok":
                raise Failure("the fake input failed at %r; see %s" % (command, self.artefact("fake-input.log")))

    def move_pointer(self, x, y):
        self.tell_hands("move %d %d" % (x, y))

    def click(self, x, y, button="button1", count=1, interval=0.08):
        self.move_pointer(x, y)
        code = self.BUTTONS[button]
        for n in range(count):
            if n:
                time.sleep(interval)
            self.tell_hands("button %d 1" % code, "button %d 0" % code)

    def key(self, name):
        code = self.KEYS[name]
        self.tell_hands("key %d 1" % code, "key %d 0" % code)
