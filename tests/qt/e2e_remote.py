#!/usr/bin/env python3
"""The remote window on a real X desktop (Xvfb, icewm's tray, the simulated TV), as a user and as a screen reader
meet it.

"0" in the tray's menu opens the remote window, which asks the TV once for its power, volume and input. Over the
accessibility bus (AT-SPI), every control of the remote window and of the settings window has a role and a name
(the buttons also their key, in their description; the settings window once it is shown), and Tab reaches each button of the remote in the table's
order, then "Keep on top". Clicks on buttons (found by the places the screen reader is given) and keys send what
the TV expects; the status line follows; "Keep on top" makes the window stay above; Escape closes it; Exit writes
its place and the choice into Kelvarin-remote.ini. A command pressed while a failure's notice shows reaches the TV at
once. Screenshots go to the artefacts folder.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built, or no accessibility bus)."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, check, wait_for  # noqa: E402
from e2e_tray import SKIPPED, Desktop, Session, Tv, close_all, report_failure, session_arguments  # noqa: E402
from private_session import session_bus_config  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Qt's double-click interval (0.4 s), and a little more.
DOUBLE_CLICK_TIME = 0.6
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The table's buttons as a screen reader names them, in the order Tab goes through them.
TAB_ORDER = (["Power on", "Mute on or off", "Power off", "Next input", "Channel mode TV or DTV", "Teletext"]
             + ["Digit %d" % d for d in range(1, 10)]
             + ["Menu", "Digit 0", "Return", "Volume up", "Up", "Channel up", "Left", "OK", "Right", "Volume down",
                "Down", "Channel down", "Input TV tuner", "Input HDMI 1", "Input HDMI 2", "Input HDMI 3",
                "Input HDMI 4", "Input Component", "Input Video 1", "Input Video 2", "Input PC",
                "Allow turning on over the network", "With this PC...", "Keep on top"])


def gi_python():
    """A Python that has GObject introspection (Debian's python3-gi goes with the system's Python)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([candidate, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                          capture_output=True).returncode == 0:
            return candidate
    return None


class AccessibilityBus:
    """A session bus of its own with the accessibility bus on it, as a desktop starts them for a screen reader."""

    def __init__(self, home):
        config = os.path.join(home, "session.conf")
        with open(config, "w") as f:
            f.write(session_bus_config("unix:dir=" + home))
        self.bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, text=True)
        self.address = self.bus.stdout.readline().strip()
        self.launcher = None

    def start(self, env):
        self.launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        asks = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                "org.a11y.Bus.GetAddress"]
        wait_for("the accessibility bus", lambda: subprocess.run(asks, env=env, capture_output=True).returncode == 0)

    def close(self):
        for process in (self.launcher, self.bus):
            if process is not None:
                process.terminate()
                process.wait(5)


class Reader:
    """What a screen reader is told of the program, asked over AT-SPI by atspi_view.py."""

    def __init__(self, python, env):
        self.python = python
        self.env = env

    def ask(self, what):
        out = subprocess.run([self.python, os.path.join(HERE, "atspi_view.py"), what, "kelvarin"], env=self.env,
                             capture_output=True, text=True, timeout=30).stdout
        return json.loads(out) if out.strip() else None

    def window(self, title, holding=None):
        """The window of that title; the one that holds an object of the name `holding`, when given (a hidden
        window has no name)."""
        windows = self.ask("tree") or []
        found = [w for w in windows if (w["window"]["name"] == title if holding is None
                                        else any(o["name"] == holding for o in w["objects"]))]
        return found[0] if found else None

    def focused_name(self):
        focused = self.ask("focused")
        return focused["name"] if focused else None


def remote_windows(desktop):
    return desktop.run("xdotool", "search", "--onlyvisible", "--name", "^Kelvarin Remote$").split()


def click(desktop, reader, name):
    """A click on the control of that name: a button's middle, a check box's box."""
    control = next(o for o in reader.window("Kelvarin Remote")["objects"] if o["name"] == name)
    x, y, w, h = control["extents"]
    desktop.xdotool("mousemove", str(x + (8 if control["role"] == "check box" else w // 2)), str(y + h // 2),
                    "click", "1")


def status(reader):
    objects = reader.window("Kelvarin Remote")["objects"]
    return next(o["description"] for o in objects if o["name"] == "Status")


def scenario(s, tv, reader, artefacts, folder):
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu after a left press")
    s.desktop.xdotool("key", "0")
    remote = wait_for("the remote window", lambda: remote_windows(s.desktop) and remote_windows(s.desktop)[0])
    tv.wait_commands(["POWR?   ", "VOLM????", "IAVD?   "])
    wait_for("the status line", lambda: status(reader) == "Power: on; Volume: 25; Input: unknown")
    s.shot("remote.png")

    # What a screen reader meets: each control has a role and a name, in both windows.
    window = reader.window("Kelvarin Remote")
    check(window is not None, "the screen reader sees no remote window")
    controls = [o for o in window["objects"] if o["role"] in ("push button", "check box")]
    check([o["name"] for o in controls] == TAB_ORDER, "the remote's controls: %r" % [o["name"] for o in controls])
    unnamed = [o for o in window["objects"] if o["role"] != "filler" and not o["name"]]
    check(not unnamed, "objects of the remote without a name: %r" % unnamed)
    check(all("(" in o["description"] for o in controls if o["name"] in ("Volume up", "OK", "Power off")),
          "a button's description names its key")
    # Tab reaches each control, in the table's order, and comes round to the first again.
    s.desktop.xdotool("windowactivate", "--sync", remote)
    wait_for("the focus on the first button", lambda: reader.focused_name() == TAB_ORDER[0])
    for expected in TAB_ORDER[1:] + TAB_ORDER[:1]:
        s.desktop.xdotool("key", "Tab")
        wait_for("Tab to reach " + expected, lambda e=expected: reader.focused_name() == e)

    # Clicks at the places the screen reader is told.
    click(s.desktop, reader, "Volume up")
    tv.wait_commands(["VOLM????", "VOLM030 "])
    click(s.desktop, reader, "Input HDMI 1")
    tv.wait_commands(["IAVD1   "])
    wait_for("the status line to follow", lambda: status(reader) == "Power: on; Volume: 30; Input: HDMI 1")

    # The keys, wherever the focus is: the arrows and Enter do not move it or press the focused button.
    s.desktop.xdotool("windowactivate", "--sync", remote)
    for keys, sent in ((["Up"], ["RCKY40  "]), (["Return"], ["RCKY44  "]), (["BackSpace"], ["RCKY45  "]),
                       (["m"], ["MUTE0   "]), (["Next"], ["CHDW    "]), (["Home"], ["RCKY38  "]),
                       (["4", "2"], ["DCCH42  "]), (["minus"], ["VOLM????", "VOLM025 "]),
                       (["shift+p"], ["POWR0   "])):
        s.desktop.xdotool("key", "--delay", "50", *keys)
        tv.wait_commands(sent)
    s.shot("remote-after-keys.png")

    # A notice holds only the command that raised it: with the TV away, M gives "Error connecting to TV."; the TV
    # comes back, and I reaches it while that notice still shows.
    tv.away()
    s.desktop.xdotool("key", "m")
    balloon = wait_for("the balloon of the failed connection", lambda: s.balloons() and s.balloons()[0])
    tv.back()
    s.desktop.xdotool("windowactivate", "--sync", remote_windows(s.desktop)[0])
    s.desktop.xdotool("key", "i")
    wait_for("I to reach the TV during the notice", lambda: tv.commands() == ["ITGD    "], 3.0)
    tv.checked = 1
    check(s.balloons(), "the notice still shows")
    s.shot("remote-during-notice.png")
    _, bx, by, bw, bh, _ = balloon
    s.desktop.xdotool("mousemove", str(bx + bw // 3), str(by + bh // 2), "click", "1")
    wait_for("the balloon to go once clicked", lambda: not s.balloons())

    click(s.desktop, reader, "Keep on top")
    wait_for("the window to stay above the others",
             lambda: "_NET_WM_STATE_ABOVE" in s.desktop.run("xprop", "-id", remote_windows(s.desktop)[0],
                                                           "_NET_WM_STATE")
             if remote_windows(s.desktop) else False)
    s.desktop.xdotool("windowactivate", "--sync", remote_windows(s.desktop)[0])
    s.desktop.xdotool("key", "Escape")
    wait_for("Escape to close the window", lambda: not remote_windows(s.desktop))
    check(s.find_icon(), "the program stayed in the tray")

    # The settings window, once it is shown: its fields are named by their labels, and it holds the settings.
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Settings...")
    s.desktop.xdotool("key", "s")
    wait_for("the settings window", s.settings_window)
    settings = wait_for("the screen reader to see the settings window",
                        lambda: reader.window("Kelvarin Settings", holding="Save settings"))
    fields = [o for o in settings["objects"] if o["focusable"]]
    check([o["role"] for o in fields if o["role"] == "text"] == ["text", "text"], "the settings' fields: %r" % fields)
    nameless = [o for o in fields if not o["name"]]
    check(not nameless, "controls of the settings window without a name: %r" % nameless)
    check({o["name"] for o in fields if o["role"] == "text"} == {"Your TV's IP address:", "Your TV's TCP port:"},
          "the fields are named by their labels: %r" % [o["name"] for o in fields])
    texts = {o["name"]: o["text"] for o in fields if o["role"] == "text"}
    check(texts == {"Your TV's IP address:": "127.0.0.1", "Your TV's TCP port:": str(tv.port)},
          "the fields hold the settings: %r" % texts)
    s.desktop.xdotool("windowactivate", "--sync", s.settings_window(), "key", "Return")
    s.icon = wait_for("Apply to put the program back in the tray", lambda: not s.settings_window() and s.find_icon())
    # A press at the same place this soon after the one that opened the menu would be a double click's second.
    time.sleep(DOUBLE_CLICK_TIME)

    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Exit")
    s.desktop.xdotool("key", "e")
    s.process.wait(10)
    with open(os.path.join(folder, "Kelvarin-remote.ini"), "rb") as f:
        remembered = f.read()
    check(re.search(rb"\[Remote window\]\r\nLeft=-?\d+\r\nTop=-?\d+\r\nOnTop=1\r\n", remembered),
          "Kelvarin-remote.ini holds the place and Keep on top: %r" % remembered)


def run_with_reader(args, prefix, scenario, passed, failure_shot, make_tv=lambda tvsim, work: Tv(tvsim)):
    """Runs `scenario(session, tv, reader, folder)` on a desktop with the accessibility bus, the program started
    from `folder` against the TV that `make_tv` starts; the exit status."""
    python = gi_python()
    if python is None or not os.path.exists(BUS_LAUNCHER) or shutil.which("dbus-daemon") is None:
        print("SKIPPED: no accessibility bus (at-spi2-core) or no AT-SPI client (python3-gi, gir1.2-atspi-2.0)")
        return SKIPPED
    work = tempfile.mkdtemp(prefix=prefix)
    home = os.path.join(work, "home")
    os.makedirs(home)
    bus = desktop = tv = session = None
    try:
        bus = AccessibilityBus(home)
        desktop = Desktop(home, bus=bus.address)
        # Qt speaks to the accessibility bus only when asked, or when a screen reader runs.
        desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        bus.start(desktop.env)
        tv = make_tv(args.tvsim, work)
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        session = Session(desktop, tv, args.kelvarin, folder, args.artefacts)
        scenario(session, tv, Reader(python, desktop.env), folder)
        print("PASSED: %s; screenshots in %s" % (passed, args.artefacts))
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, tv, os.path.join(args.artefacts, failure_shot))
    finally:
        close_all(session, tv, desktop, bus)
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = session_arguments()
    if args is None:
        return SKIPPED
    return run_with_reader(args, "kelvarin-e2e-remote-",
                           lambda s, tv, reader, folder: scenario(s, tv, reader, args.artefacts, folder),
                           "the remote window, with a screen reader's view", "remote-failure.png")


if __name__ == "__main__":
    sys.exit(main())
