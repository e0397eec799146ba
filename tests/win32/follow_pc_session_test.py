#!/usr/bin/env python3
"""The dialog "With this PC..." of kelvarin.exe under Wine, against the simulated TV showing HDMI 3.

The settings window's button "With this PC..." opens the dialog; its access keys tick the boxes; its learn
button asks the TV with IAVD? while the dialog is open and the dialog chooses HDMI 3; OK puts the options into
Kelvarin-remote.ini. The remote window's button of the same name opens the dialog again with them, and Cancel
after a change leaves the file as it was. Screenshots go to the work folder."""

import os
import time

import wine_session
from desktop import EVENT_DOUBLE_CLICK, Desktop, check, program_folder, run_scenario, settings_file
from remote_session_test import open_remote
from simulated_tv import TV

TITLE = "With this PC..."
CHOSEN = (b"FollowOffAtSleep=1\r\n", b"FollowOffAtLock=1\r\n", b"FollowOnAtWake=1\r\n", b"FollowPcInput=3\r\n",
          b"FollowOnlyWhenShowingPc=1\r\n", b"FollowOffAtShutdown=0\r\n", b"FollowOnAtUnlock=0\r\n")


def chosen_input(d):
    _, out = d.driver("window-combo", TITLE)
    return out[out.find("[") + 1:out.rfind("]")]


def until(done, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if done():
            return True
        time.sleep(0.1)
    return False


def remote_file(app):
    path = os.path.join(app, "Kelvarin-remote.ini")
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    tv = TV(args.tvsim, options=("--input", "3"))
    app, exe = program_folder(args.work, args.exe)
    with open(os.path.join(app, "Kelvarin.ini"), "wb") as f:
        f.write(settings_file("127.0.0.1", tv.port, "TV"))

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    program = None
    try:
        d = Desktop(wine, args.driver, args.work)
        program = wine.start(exe, cwd=app, log=open(os.path.join(args.work, "kelvarin.log"), "w"))
        check(d.driver("wait-tray", seconds=120)[0], "started in the tray")
        d.driver("post", EVENT_DOUBLE_CLICK)
        check(d.driver("wait-shown", seconds=20)[0], "a double click on the icon shows the settings window")

        # From the settings window: ticks by the access keys, the TV's input learned, OK.
        d.click("control", "With this &PC...")
        check(d.driver("wait-title", TITLE, seconds=20)[0], "the settings window's button opens the dialog")
        check(chosen_input(d) == "(keep the TV's input)", f"no input chosen until chosen: [{chosen_input(d)}]")
        d.keys("alt+s", "alt+l", "alt+w", "alt+r")
        check(tv.wait_for(["IAVD?   "]), f"the learn button asked the TV ({tv.received()})")
        check(until(lambda: chosen_input(d) == "HDMI 3"), f"the dialog chose the TV's input: [{chosen_input(d)}]")
        d.keys("alt+i")
        d.xdotool("mousemove", 700, 500)  # no tooltip over the dialog
        time.sleep(0.5)
        d.screenshot("1-with-this-pc.png")
        d.keys("Return")
        check(d.driver("wait-no-title", TITLE, seconds=20)[0], "OK closes the dialog")
        check(until(lambda: all(line in remote_file(app) for line in CHOSEN)),
              f"the options are in Kelvarin-remote.ini: {remote_file(app)!r}")
        saved = remote_file(app)

        # From the remote window: the options as saved; Cancel after a change leaves the file as it was.
        d.click("control", "&Apply and minimize to tray")
        check(d.driver("wait-tray", seconds=20)[0], "Apply put the program back in the tray")
        open_remote(d)
        ok, out = d.driver("remote-button", "With this PC...")
        check(ok, f"the remote window has the button With this PC... ({out})")
        x, y = (int(v) for v in out.split()[1:3])
        d.xdotool("mousemove", x, y)
        d.xdotool("click", 1)
        check(d.driver("wait-title", TITLE, seconds=20)[0], "the remote window's button opens the dialog")
        check(chosen_input(d) == "HDMI 3", f"the dialog shows the input saved: [{chosen_input(d)}]")
        d.keys("alt+d")
        time.sleep(0.5)
        d.screenshot("2-from-the-remote-window.png")
        d.keys("Escape")
        check(d.driver("wait-no-title", TITLE, seconds=20)[0], "Escape (Cancel) closes the dialog")
        time.sleep(0.5)
        check(remote_file(app) == saved, f"Cancel changed Kelvarin-remote.ini: {remote_file(app)!r}")
    finally:
        wine_session.end(wine, display, program)
        tv.stop()


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "tvsim", "prefix", "work"), __doc__)
