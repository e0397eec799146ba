"""What the Wine scenarios share: checks, and the hands and eyes on Wine's desktop.

The hands are xdotool (pointer and keys, as a user) and kelvarin-tray-driver.exe (what the shell
sends, and what the program's windows show); the eyes are screenshots of the X display."""

import argparse
import os
import shutil
import subprocess
import sys
import time

import wine_session

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, confirm as check, wait_for  # noqa: E402,F401  the scenarios take these from here

# The tray icon's callbacks as the shell sends them (the event in the message's lParam), for the driver's post.
EVENT_LEFT_DOWN = 513
EVENT_DOUBLE_CLICK = 515
EVENT_BALLOON_TIMEOUT = 1028


def run_scenario(scenario, options, doc):
    """Parses the --OPTION values (those ending in "?" may be left out), skips without Wine or its
    prefix when the scenario names one, runs the scenario and reports."""
    parser = argparse.ArgumentParser(description=doc)
    for name in options:
        parser.add_argument("--" + name.rstrip("?"), required=not name.endswith("?"))
    args = parser.parse_args()
    if getattr(args, "prefix", None) is not None:
        wine_session.require_tools()
        if not os.path.isdir(args.prefix):
            wine_session.skip(f"no Wine prefix at {args.prefix}")
    started = time.monotonic()
    try:
        scenario(args)
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
    print(f"PASSED in {time.monotonic() - started:.1f} s", flush=True)


class Desktop:
    def __init__(self, wine, driver, work):
        self.wine = wine
        self.driver_exe = driver
        self.shots = os.path.join(work, "screenshots")
        os.makedirs(self.shots, exist_ok=True)

    def driver(self, *words, seconds=None):
        """Runs the driver; gives (succeeded, its line). A time limit goes last."""
        args = [str(w) for w in words] + ([str(seconds)] if seconds is not None else [])
        code, out = self.wine.run(self.driver_exe, *args, timeout=(seconds or 10) + 60)
        return code == 0, out.strip()

    def xdotool(self, *words):
        subprocess.run(["xdotool", *[str(w) for w in words]], env=self.wine.env, check=True, timeout=30)

    def keys(self, *keys):
        self.xdotool("key", "--delay", 50, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 50, text)

    def screenshot(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.wine.env, check=True, timeout=60)
        print(f"screenshot: {path}", flush=True)
        return path

    def focus(self):
        """Gives the keyboard to Wine's desktop window, where the menus and dialogs are."""
        found = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=self.wine.env,
                               capture_output=True, text=True, timeout=30)
        windows = found.stdout.split()
        if windows:
            self.xdotool("windowfocus", "--sync", windows[0])

    def menu_rect(self, seconds=10):
        ok, out = self.driver("wait-menu", seconds=seconds)
        return [int(v) for v in out.split()[1:5]] if ok else None

    def choose(self, menu, key):
        """Picks a menu entry by its access key, with the pointer on the menu, as a user would."""
        self.focus()
        self.xdotool("mousemove", (menu[0] + menu[2]) // 2, (menu[1] + menu[3]) // 2)
        time.sleep(0.3)
        self.keys(key)

    def cursor(self):
        _, out = self.driver("cursor")
        return [int(v) for v in out.split()[1:3]]

    def point_at(self, *which):
        """Moves the pointer onto a control of the settings window: ("control", CAPTION) or ("field", N)."""
        ok, out = self.driver(*which)
        check(ok, f"the settings window has the control {which}")
        x, y = (int(v) for v in out.split()[1:3])
        self.xdotool("mousemove", x, y)
        time.sleep(0.2)

    def click(self, *which):
        self.point_at(*which)
        self.xdotool("click", 1)

    def field_text(self, n):
        _, out = self.driver("field-text", n)
        return out[out.find("[") + 1:out.rfind("]")]

    def tray_icon_shown(self):
        """Whether the icon's red screen shows at the right end of Wine's taskbar."""
        path = self.screenshot("tray-area.png")
        width, height = wine_session.DESKTOP_SIZE
        raw = subprocess.run(["convert", path, "-crop", f"120x24+{width - 120}+{height - 24}", "+repage", "rgb:-"],
                             capture_output=True, check=True, timeout=60).stdout
        red = sum(1 for i in range(0, len(raw) - 2, 3) if raw[i] > 150 and raw[i + 1] < 90 and raw[i + 2] < 90)
        return red >= 20


def settings_file(address, port, mode):
    """Kelvarin.ini as the program writes it: six lines, each ending in CR LF."""
    lines = ["[General]", f"TVAddress={address}", f"TVPort={port}", "", "[State]", f"ChannelMode={mode}"]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def program_folder(work, built_exe, name="app"):
    """A fresh folder of this name in the work folder with a copy of kelvarin.exe; gives the folder and the
    copy."""
    app = os.path.join(work, name)
    shutil.rmtree(app, ignore_errors=True)
    os.makedirs(app)
    exe = os.path.join(app, "kelvarin.exe")
    shutil.copy(built_exe, exe)
    return app, exe
