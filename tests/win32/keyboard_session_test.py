#!/usr/bin/env python3
"""kelvarin.exe under Wine at 144 dots per inch, without a settings file, used from the keyboard.

The window shows at once, scaled by 1.5, with the port 10002 and the focus in the address field;
a tooltip explains the field under the pointer; typed text, Tab, Enter (the default button),
Alt+A (the access key) and Escape (the cancel button) work the window, and the settings file that
Exit writes holds what was typed. Screenshots go to the work folder.

Usage: keyboard_session_test.py --exe KELVARIN_EXE --driver DRIVER_EXE --prefix PREFIX --work FOLDER"""

import argparse
import os
import shutil
import subprocess
import sys
import time

import wine_session

EVENT_DOUBLE_CLICK = 515
DPI = 144
CLIENT_AT_96 = (326, 259)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}", flush=True)


class Session:
    def __init__(self, args, wine):
        self.args = args
        self.wine = wine
        self.shots = os.path.join(args.work, "screenshots")
        os.makedirs(self.shots, exist_ok=True)

    def driver(self, *words):
        code, out = self.wine.run(self.args.driver, *[str(w) for w in words], timeout=120)
        return code == 0, out.strip()

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], env=self.wine.env, check=True, timeout=30)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text], env=self.wine.env, check=True, timeout=30)

    def screenshot(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.wine.env, check=True, timeout=60)
        print(f"screenshot: {path}", flush=True)

    def field_text(self, n):
        _, out = self.driver("field-text", n)
        return out[out.find("[") + 1:out.rfind("]")]

    def shown(self):
        ok, out = self.driver("wait-shown", 20)
        check(ok, f"the settings window is shown ({out})")
        words = out.split()
        return int(words[-2]), int(words[-1])


def set_dpi(wine, dpi):
    code, out = wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", str(dpi), "/f")
    if code != 0:
        raise Failure(f"could not set the screen's dots per inch: {out}")
    wine.stop_server()  # read again when the next program starts


def run(args):
    app = os.path.join(args.work, "app")
    shutil.rmtree(app, ignore_errors=True)
    os.makedirs(app)
    exe = os.path.join(app, "kelvarin.exe")
    shutil.copy(args.exe, exe)
    ini = os.path.join(app, "Kelvarin.ini")

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    program = None
    try:
        set_dpi(wine, DPI)
        s = Session(args, wine)
        program = wine.start(exe, cwd=app, log=open(os.path.join(args.work, "kelvarin.log"), "w"))
        client = s.shown()
        scaled = tuple((v * DPI + 48) // 96 for v in CLIENT_AT_96)  # halves rounded up, as MulDiv does
        check(client == scaled, f"the client area is {CLIENT_AT_96} scaled to {DPI} dots per inch: {client}")
        check(s.field_text(2) == "10002", "without a settings file the port is 10002")
        check(s.field_text(1) == "", "and the address is empty")
        time.sleep(0.5)
        s.screenshot("1-settings-window-144dpi.png")

        ok, out = s.driver("field", 1)
        x, y = (int(v) for v in out.split()[1:3])
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=wine.env, check=True, timeout=30)
        ok, out = s.driver("wait-tooltip", 10)
        check(ok, f"the address field has a tooltip ({out})")
        s.screenshot("2-tooltip.png")
        subprocess.run(["xdotool", "mousemove", "5", "5"], env=wine.env, check=True, timeout=30)

        # The focus starts in the address field; Tab goes on to the port field and selects its text.
        s.type("127.0.0.1")
        s.keys("Tab")
        s.type("4321")
        check(s.field_text(1) == "127.0.0.1" and s.field_text(2) == "4321", "typed text reached both fields")
        s.keys("Return")
        ok, out = s.driver("wait-tray", 20)
        check(ok, "Enter pressed the default button: the program went to the tray")

        s.driver("post", EVENT_DOUBLE_CLICK)
        s.shown()
        s.keys("alt+a")
        check(s.driver("wait-tray", 20)[0], "Alt+A pressed the apply button")

        s.driver("post", EVENT_DOUBLE_CLICK)
        s.shown()
        s.keys("Escape")
        check(s.driver("wait-ended", 30)[0], "Escape pressed the cancel button: Exit ended the program")
        program.wait(30)
        with open(ini, "rb") as f:
            written = f.read()
        lines = ["[General]", "TVAddress=127.0.0.1", "TVPort=4321", "", "[State]", "ChannelMode=DTV"]
        expected = "".join(line + "\r\n" for line in lines).encode("ascii")
        check(written == expected, f"Exit wrote what was typed ({written!r})")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        wine.stop_server()
        set_dpi(wine, 96)
        display.close()


def main():
    parser = argparse.ArgumentParser()
    for name in ("exe", "driver", "prefix", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    wine_session.require_tools()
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
