#!/usr/bin/env python3
"""Kelvarin on a real X desktop: Xvfb, icewm's tray, the simulated TV, and the user's clicks by xdotool.

A user's session: the program starts in the tray; a left press opens the menu; "3" steps the volume up and the
menu opens again where it was; a right click and Channel Up do not re-open it; a rejected command shows a
balloon, and clicking it ends the notice; a double click (at a person's speed, at xdotool's, and with no pause)
brings the settings window back and leaves no menu open, Enter sends it to the tray again; Exit from the menu
writes the settings file and takes the icon away.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, check, wait_for  # noqa: E402

SKIPPED = 77
TV_VOLUME = 25
TV_MAX_VOLUME = 30  # so that the second step up (to 35) is answered "ERR"
# A double click on the icon as a person makes it, as xdotool's click makes it, and with no pause at all.
DOUBLE_CLICKS = (
    ("at human speed (250 ms apart)",
     ["mousedown", "1", "mouseup", "1", "sleep", "0.25", "mousedown", "1", "mouseup", "1"]),
    ("at xdotool's speed", ["click", "--repeat", "2", "1"]),
    ("without a pause", ["mousedown", "1", "mouseup", "1", "mousedown", "1", "mouseup", "1"]),
)


class Desktop:
    """Xvfb on a free display with icewm as the window manager and XEmbed tray host. Without a D-Bus session
    (the default), Qt can only dock its icon into icewm's tray."""

    def __init__(self, home, bus="disabled:"):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(DISPLAY=":" + number, DBUS_SESSION_BUS_ADDRESS=bus, HOME=home,
                        XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, "config"))
        self.wm = subprocess.Popen(["icewm"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("icewm's tray", lambda: '"SystemTray"' in self.run("xwininfo", "-root", "-tree"))

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, check=False).stdout

    def xdotool(self, *arguments):
        self.run("xdotool", *arguments)

    def screenshot(self, path):
        self.run("import", "-window", "root", path)

    def windows(self, name_class="kelvarin"):
        """The viewable windows of a class: (id, x, y, width, height, override_redirect)."""
        found = []
        for wid in self.run("xdotool", "search", "--classname", "^%s$" % name_class).split():
            info = self.run("xwininfo", "-id", wid)
            if "IsViewable" not in info:
                continue
            value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
            found.append((wid, value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                          value("Height"), "Override Redirect State: yes" in info))
        return found

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


class Tv:
    """kelvarin-tvsim on an ephemeral loopback port; the commands it received, as it prints them. `arguments`
    are more of kelvarin-tvsim's options (e.g. the input it shows)."""

    def __init__(self, program, arguments=()):
        self.program = program
        self.arguments = list(arguments)
        self._start(0)

    def _start(self, port):
        self.process = subprocess.Popen(
            [self.program, "--port", str(port), "--volume", str(TV_VOLUME), "--max-volume", str(TV_MAX_VOLUME)]
            + self.arguments,
            stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        match = re.match(r"kelvarin-tvsim listening on 127\.0\.0\.1:(\d+)", first)
        if not match:
            raise Failure("unexpected first line of kelvarin-tvsim: " + first)
        self.port = int(match.group(1))
        self.lines = []
        self.checked = 0  # commands already matched by wait_commands
        threading.Thread(target=self._read, args=(self.process, self.lines), daemon=True).start()

    @staticmethod
    def _read(process, lines):
        for line in process.stdout:
            lines.append(line.rstrip("\n"))

    def away(self):
        """The TV is gone from the network: its port refuses connections."""
        self.close()

    def back(self):
        """The TV is back at the same port, as it was at the start."""
        self._start(self.port)

    def commands(self):
        return [re.match(r'"([^"]*)"', line).group(1) for line in list(self.lines) if line.startswith('"')]

    def wait_commands(self, expected):
        """Waits until the commands received after those already checked are `expected`, in order."""
        wait_for("the TV to receive " + repr(expected), lambda: self.commands()[self.checked:] == expected)
        self.checked += len(expected)

    def close(self):
        self.process.terminate()
        self.process.wait(5)


class Session:
    def __init__(self, desktop, tv, kelvarin, folder, artefacts, address="127.0.0.1", files=None):
        """`files`: more files for the program's folder (name: bytes), there before it starts."""
        self.desktop = desktop
        self.artefacts = artefacts
        self.settings = os.path.join(folder, "Kelvarin.ini")
        self.expected_settings = ("[General]\r\nTVAddress=%s\r\nTVPort=%d\r\n\r\n[State]\r\nChannelMode=TV\r\n"
                                  % (address, tv.port)).encode("ascii")
        program = os.path.join(folder, "kelvarin")
        shutil.copy(kelvarin, program)
        # The desktop part travels with the program.
        shutil.copy(os.path.join(os.path.dirname(kelvarin), "kelvarin-qt.so"), folder)
        with open(self.settings, "wb") as out:
            out.write(self.expected_settings)
        for name, content in (files or {}).items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)
        self.log = open(os.path.join(artefacts, "kelvarin.log"), "w")
        # Started elsewhere: the program finds its own folder (portable use).
        self.process = subprocess.Popen([program], cwd="/", env=desktop.env, stdout=self.log, stderr=self.log)
        self.icon = wait_for("the tray icon", self.find_icon)

    def find_icon(self):
        # The icon's window is small; like the popups it is override-redirect, as the tray embeds it.
        icons = [w for w in self.desktop.windows() if w[3] <= 64 and w[4] <= 64]
        return icons[0] if icons else None

    def icon_centre(self):
        _, x, y, w, h, _ = self.icon
        return x + w // 2, y + h // 2

    def menus(self):
        # Popups of the program: the menu is the tall one; a balloon is a low one.
        return [w for w in self.desktop.windows() if w[5] and w[4] >= 150]

    def balloons(self):
        return [w for w in self.desktop.windows() if w[5] and w[3] > 64 and w[4] < 150]

    def settings_window(self):
        ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^Kelvarin Settings$").split()
        return ids[0] if ids else None

    def pointer(self):
        out = self.desktop.run("xdotool", "getmouselocation")
        return tuple(int(v) for v in re.match(r"x:(-?\d+) y:(-?\d+)", out).groups())

    def wait_menu(self, what):
        return wait_for(what, lambda: self.menus() and self.menus()[0])[1:5]

    def wait_no_menu(self):
        wait_for("the menu to close", lambda: not self.menus())

    def press_icon(self, button_actions):
        x, y = self.icon_centre()
        self.desktop.xdotool("mousemove", str(x), str(y), *button_actions)

    def shot(self, name):
        self.desktop.screenshot(os.path.join(self.artefacts, name))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(5)
        self.log.close()


def scenario(s, tv):
    x, y = s.icon_centre()

    # A left press opens the menu, centred on the pointer.
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    first = s.wait_menu("the menu after a left press")
    s.shot("menu.png")
    check(abs(first[0] + first[2] // 2 - x) <= 2, "menu not centred on the pointer: %r at x %d" % (first, x))

    # "3" is Volume Up: the TV is asked, then set 5 higher; the menu opens again at the same place.
    s.desktop.xdotool("key", "3")
    tv.wait_commands(["VOLM????", "VOLM030 "])
    again = s.wait_menu("the menu to open again after Volume Up")
    check(again == first, "re-opened menu at %r, first at %r" % (again, first))
    check(s.pointer() == (x, y), "pointer not back at the press: %r" % (s.pointer(),))
    s.desktop.xdotool("key", "Escape")
    s.wait_no_menu()

    # A right click opens it too; Channel Up from there does not open it again.
    s.press_icon(["click", "3"])
    s.wait_menu("the menu after a right click")
    s.desktop.xdotool("key", "6")
    tv.wait_commands(["CHUP    "])
    time.sleep(1.0)
    check(not s.menus(), "the menu opened again after a right-click step")

    # A step the TV rejects: the warning balloon; a click on it ends the notice, then the menu opens again.
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for the rejected step")
    s.desktop.xdotool("key", "3")
    tv.wait_commands(["VOLM????", "VOLM035 "])
    balloon = wait_for("the balloon", lambda: s.balloons() and s.balloons()[0])
    s.shot("balloon.png")
    _, bx, by, bw, bh, _ = balloon
    s.desktop.xdotool("mousemove", str(bx + bw // 3), str(by + bh // 2), "click", "1")
    # Well before the balloon's own 30 s: the click ended the wait.
    after_balloon = s.wait_menu("the menu once the balloon was clicked")
    check(after_balloon == first, "menu after the balloon at %r, first at %r" % (after_balloon, first))
    s.desktop.xdotool("key", "Escape")
    s.wait_no_menu()

    # A double click brings the settings window back: its first press opens the menu, its second closes it. The
    # icon leaves the tray; Enter presses "Apply and minimize to tray": the window goes, the icon comes back.
    for speed, presses in DOUBLE_CLICKS:
        s.press_icon(presses)
        window = wait_for("the settings window after a double click " + speed, s.settings_window)
        s.wait_no_menu()
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            check(not s.menus(), "the menu opened again after a double click " + speed)
            time.sleep(0.05)
        wait_for("the icon to leave the tray", lambda: not s.find_icon())
        geometry = s.desktop.run("xwininfo", "-id", window)
        check("Width: 326" in geometry and "Height: 349" in geometry, "settings window size:\n" + geometry)
        s.shot("settings.png")
        s.desktop.xdotool("windowactivate", "--sync", window)
        s.desktop.xdotool("key", "Return")
        s.icon = wait_for("the icon back in the tray", s.find_icon)
        check(s.settings_window() is None, "the settings window is still shown")
        check(tv.commands()[tv.checked:] == [], "a double click sent %r" % tv.commands()[tv.checked:])

    # Exit from the menu ("E") writes the settings and ends the program; its icon goes with it.
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Exit")
    os.remove(s.settings)
    s.desktop.xdotool("key", "e")
    status = s.process.wait(10)
    # 1: the program reported a failure during the run (the rejected step's warning).
    check(status == 1, "exit status %d" % status)
    with open(s.settings, "rb") as written:
        content = written.read()
    check(content == s.expected_settings, "settings written: %r" % content)
    wait_for("the icon to leave the tray at the end", lambda: not s.find_icon(), 5.0)


def report_failure(failure, desktop, tv, screenshot):
    """What a failed session prints, after a screenshot of the desktop as it was; gives the exit status."""
    if desktop:
        desktop.screenshot(screenshot)
    print("FAILED: %s" % failure)
    if tv:
        print("The TV received:\n  " + "\n  ".join(tv.lines))
    return 1


def close_all(*parts):
    """Closes each part that was started, in this order."""
    for part in parts:
        if part:
            part.close()


def session_arguments():
    """--kelvarin, --tvsim and --artefacts (made); None when there is no TV to drive and the run is skipped."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", default="")
    parser.add_argument("--artefacts", required=True)
    args = parser.parse_args()
    if not args.tvsim or not os.path.exists(args.tvsim):
        print("SKIPPED: kelvarin-tvsim is not built, so there is no TV to drive")
        return None
    os.makedirs(args.artefacts, exist_ok=True)
    return args


def run_in_tray(run, passed, files=None):
    """A session in icewm's tray against the simulated TV: run(session, tv), then `passed` printed (with
    {artefacts} the artefacts' folder); the exit status."""
    args = session_arguments()
    if args is None:
        return SKIPPED
    work = tempfile.mkdtemp(prefix="kelvarin-e2e-")
    desktop = tv = session = None
    try:
        desktop = Desktop(os.path.join(work, "home"))
        tv = Tv(args.tvsim)
        program_folder = os.path.join(work, "program")
        os.makedirs(program_folder)
        session = Session(desktop, tv, args.kelvarin, program_folder, args.artefacts, files=files)
        run(session, tv)
        print("PASSED: " + passed.format(artefacts=args.artefacts))
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, tv, os.path.join(args.artefacts, "failure.png"))
    finally:
        close_all(session, tv, desktop)
        shutil.rmtree(work, ignore_errors=True)


def main():
    return run_in_tray(scenario, "tray session against the simulated TV; screenshots in {artefacts}")

if __name__ == "__main__":
    sys.exit(main())
