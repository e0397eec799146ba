#!/usr/bin/env python3
"""kelvarin.exe under Wine at 144 dots per inch, without a settings file, used from the keyboard.
Without a settings file it also searches for TVs: on a network of the test's own with loopback alone,
where it finds none.

The window shows at once, scaled by 1.5, with the port 10002 and the focus in the address field;
a tooltip explains the field under the pointer; typed text, Tab, Enter (the default button),
Alt+A (the access key) and Escape (the cancel button) work the window, and the settings file that
Exit writes holds what was typed. Screenshots go to the work folder."""

import os
import time

import test_network
import wine_session
from desktop import EVENT_DOUBLE_CLICK, Desktop, Failure, check, program_folder, run_scenario, settings_file

DPI = 144
CLIENT_AT_96 = (326, 349)


def set_dpi(wine, dpi):
    code, out = wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", str(dpi), "/f")
    if code != 0:
        raise Failure(f"could not set the screen's dots per inch: {out}")
    wine.stop_server()  # read again when the next program starts


def client_size(d):
    ok, out = d.driver("wait-shown", seconds=20)
    check(ok, f"the settings window is shown ({out})")
    words = out.split()
    return int(words[-2]), int(words[-1])


def scenario(args):
    test_network.enter()
    app, exe = program_folder(args.work, args.exe)

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    program = None
    try:
        wine.stop_server()  # one left from outside the namespace would make the program's sockets there
        set_dpi(wine, DPI)
        d = Desktop(wine, args.driver, args.work)
        program = wine.start(exe, cwd=app, log=open(os.path.join(args.work, "kelvarin.log"), "w"))
        scaled = tuple((v * DPI + 48) // 96 for v in CLIENT_AT_96)  # halves rounded up, as MulDiv does
        client = client_size(d)
        check(client == scaled, f"the client area is {CLIENT_AT_96} scaled to {DPI} dots per inch: {client}")
        check(d.field_text(2) == "10002", "without a settings file the port is 10002")
        check(d.field_text(1) == "", "and the address is empty")
        time.sleep(0.5)
        d.screenshot("1-settings-window-144dpi.png")

        d.point_at("field", 1)
        ok, out = d.driver("wait-tooltip", seconds=10)
        check(ok, f"the address field has a tooltip ({out})")
        d.screenshot("2-tooltip.png")
        d.xdotool("mousemove", 5, 5)

        # The focus starts in the address field; Tab goes on to the port field and selects its text.
        d.type("127.0.0.1")
        d.keys("Tab")
        d.type("4321")
        check(d.field_text(1) == "127.0.0.1" and d.field_text(2) == "4321", "typed text reached both fields")
        d.keys("Return")
        check(d.driver("wait-tray", seconds=20)[0], "Enter pressed the default button: the program went to the tray")

        d.driver("post", EVENT_DOUBLE_CLICK)
        client_size(d)
        d.keys("alt+a")
        check(d.driver("wait-tray", seconds=20)[0], "Alt+A pressed the apply button")

        d.driver("post", EVENT_DOUBLE_CLICK)
        client_size(d)
        d.keys("Escape")
        check(d.driver("wait-ended", seconds=30)[0], "Escape pressed the cancel button: Exit ended the program")
        program.wait(30)
        with open(os.path.join(app, "Kelvarin.ini"), "rb") as f:
            written = f.read()
        check(written == settings_file("127.0.0.1", "4321", "DTV"), f"Exit wrote what was typed ({written!r})")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        wine.stop_server()
        set_dpi(wine, 96)
        display.close()


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "prefix", "work"), __doc__)
