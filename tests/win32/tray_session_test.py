#!/usr/bin/env python3
"""kelvarin.exe under Wine, driven as a user would drive it, against the simulated TV.

It starts in the tray from its settings file; a left press on the icon opens the menu; Volume Up
sends VOLM???? then VOLM030 and the menu opens again where it was; with the TV gone a command
shows a balloon whose wait a posted balloon timeout ends; a double click brings the settings
window back; the About link shows the About box; a port typed into the window and Exit write the
settings file byte for byte. Tray callbacks are posted by kelvarin-tray-driver.exe, as the shell
would send them; menu choices and typing go through xdotool. Screenshots go to the work folder.

Usage: tray_session_test.py --exe KELVARIN_EXE --driver DRIVER_EXE --tvsim TVSIM --prefix PREFIX
                            --work FOLDER"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import threading
import time

import wine_session

EVENT_LEFT_DOWN = 513
EVENT_DOUBLE_CLICK = 515
EVENT_BALLOON_TIMEOUT = 1028


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}", flush=True)


class TV:
    """kelvarin-tvsim on an ephemeral loopback port; collects the commands it reports."""

    def __init__(self, tvsim):
        self.process = subprocess.Popen([tvsim, "--port", "0"], stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", first)
        if not found:
            raise Failure(f"unexpected first line of kelvarin-tvsim: {first!r}")
        self.port = int(found.group(1))
        self.commands = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            found = re.search(r'"([^"]*)"', line)
            if found:
                with self.lock:
                    self.commands.append(found.group(1))

    def received(self):
        with self.lock:
            return list(self.commands)

    def wait_for(self, commands, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.received()[-len(commands):] == commands:
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class Session:
    def __init__(self, args, wine, display):
        self.args = args
        self.wine = wine
        self.display = display
        self.shots = os.path.join(args.work, "screenshots")
        os.makedirs(self.shots, exist_ok=True)

    def driver(self, *words, seconds=None):
        args = [str(w) for w in words] + ([str(seconds)] if seconds is not None else [])
        code, out = self.wine.run(self.args.driver, *args, timeout=(seconds or 10) + 60)
        return code == 0, out.strip()

    def xdotool(self, *words):
        subprocess.run(["xdotool", *[str(w) for w in words]], env=self.wine.env, check=True, timeout=30)

    def screenshot(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.wine.env, check=True, timeout=60)
        print(f"screenshot: {path}", flush=True)

    def focus_desktop(self):
        found = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=self.wine.env,
                               capture_output=True, text=True, timeout=30)
        windows = found.stdout.split()
        if windows:
            self.xdotool("windowfocus", "--sync", windows[0])

    def menu_rect(self, seconds=10):
        ok, out = self.driver("wait-menu", seconds=seconds)
        if not ok:
            return None
        return [int(v) for v in out.split()[1:5]]

    def choose(self, menu, key):
        """Picks a menu entry by its access key, with the pointer on the menu, as a user would."""
        self.focus_desktop()
        self.xdotool("mousemove", (menu[0] + menu[2]) // 2, (menu[1] + menu[3]) // 2)
        time.sleep(0.3)
        self.xdotool("key", key)

    def cursor(self):
        _, out = self.driver("cursor")
        return [int(v) for v in out.split()[1:3]]

    def click_control(self, *which):
        ok, out = self.driver(*which)
        check(ok, f"the settings window has the control {which}")
        x, y = (int(v) for v in out.split()[1:3])
        self.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.xdotool("click", "1")


def settings_file(port, mode):
    lines = ["[General]", "TVAddress=127.0.0.1", f"TVPort={port}", "", "[State]", f"ChannelMode={mode}"]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def run(args):
    tv = TV(args.tvsim)
    app = os.path.join(args.work, "app")
    shutil.rmtree(app, ignore_errors=True)
    os.makedirs(app)
    exe = os.path.join(app, "kelvarin.exe")
    shutil.copy(args.exe, exe)
    ini = os.path.join(app, "Kelvarin.ini")
    with open(ini, "wb") as f:
        f.write(settings_file(tv.port, "TV"))

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    program = None
    try:
        s = Session(args, wine, display)
        program = wine.start(exe, cwd=app, log=open(os.path.join(args.work, "kelvarin.log"), "w"))
        ok, out = s.driver("wait-tray", seconds=120)
        check(ok, f"started in the tray from the settings file ({out})")
        time.sleep(1)
        s.screenshot("1-tray-icon.png")

        # The pointer rests on the icon, at the right end of Wine's taskbar, when the left button goes down.
        press = [wine_session.DESKTOP_SIZE[0] - 10, wine_session.DESKTOP_SIZE[1] - 10]
        s.xdotool("mousemove", *press)
        s.driver("post", EVENT_LEFT_DOWN)
        menu = s.menu_rect()
        check(menu is not None, "a left press on the icon opens the menu")
        s.screenshot("2-menu.png")

        s.choose(menu, "3")
        check(tv.wait_for(["VOLM????", "VOLM030 "]), f"Volume Up sent VOLM???? then VOLM030 ({tv.received()})")
        check(s.menu_rect() is not None, "the menu opened again")
        check(s.cursor() == press, "the pointer went back to where the left press was")
        s.choose(s.menu_rect(), "Escape")
        check(s.driver("wait-no-menu", seconds=5)[0], "Escape closed the menu")

        tv.stop()  # the TV is switched off: its port refuses connections
        s.xdotool("mousemove", *press)
        s.driver("post", EVENT_LEFT_DOWN)
        menu = s.menu_rect()
        check(menu is not None, "the menu opens again on the next left press")
        s.choose(menu, "c")  # Change Channel Mode: one exchange, then the menu would open again
        time.sleep(3)
        s.screenshot("3-balloon.png")
        check(s.driver("wait-no-menu", seconds=1)[0], "the refused connection holds the command in the notice's wait")
        s.driver("post", EVENT_BALLOON_TIMEOUT)
        check(s.menu_rect(seconds=10) is not None, "the posted balloon timeout ended the wait: the menu opened again")
        s.choose(s.menu_rect(), "Escape")
        check(s.driver("wait-no-menu", seconds=5)[0], "Escape closed the menu")

        s.driver("post", EVENT_DOUBLE_CLICK)
        ok, out = s.driver("wait-shown", seconds=10)
        check(ok, f"a double click brought the settings window back ({out})")
        time.sleep(0.5)
        s.screenshot("4-settings-window.png")

        s.click_control("control", "About Kelvarin...")
        check(s.driver("wait-title", "About Kelvarin", seconds=10)[0], "the About link shows the About box")
        time.sleep(0.5)
        s.screenshot("5-about-box.png")
        s.xdotool("key", "Return")
        check(s.driver("wait-no-title", "About Kelvarin", seconds=10)[0], "Enter closed the About box")

        # A new port, typed as the user would; the field takes five characters at most.
        s.click_control("field", 2)
        s.xdotool("key", "End", "shift+Home", "BackSpace")
        s.xdotool("type", "123456")
        s.click_control("control", "&Exit")
        check(s.driver("wait-ended", seconds=30)[0], "Exit ended the program")
        program.wait(30)
        with open(ini, "rb") as f:
            written = f.read()
        expected = settings_file("12345", "DTV")
        check(written == expected, f"Exit wrote the settings file byte for byte ({written!r})")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        wine.stop_server()
        display.close()
        tv.stop()


def main():
    parser = argparse.ArgumentParser()
    for name in ("exe", "driver", "tvsim", "prefix", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    wine_session.require_tools()
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    if not os.path.isdir(args.prefix):
        wine_session.skip(f"no Wine prefix at {args.prefix}")
    started = time.monotonic()
    try:
        run(args)
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        return 1
    print(f"PASSED in {time.monotonic() - started:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
