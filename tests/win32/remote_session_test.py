#!/usr/bin/env python3
"""The remote window of kelvarin.exe under Wine, against the simulated TV.

"&0 - Visual Remote" from the tray menu opens the window; it asks the TV once for its power, volume and
input and shows them in its status line. Its buttons, in the table's order, send what the TV expects when
clicked; a button's tooltip names its key; the keys (arrows, Enter, Backspace, digits, + and -, Page Up,
Home, M, Shift+P) send the same; "Keep on top" makes it a topmost window; Escape closes it to the tray, and
it opens again where it was put; Alt+F4 closes it too; Exit writes the place into Kelvarin-remote.ini. The next
start opens it at that place; a place kept for a monitor that is gone comes onto the work area. Screenshots go to
the work folder."""

import os
import time

import wine_session
from desktop import EVENT_LEFT_DOWN, Desktop, check, program_folder, run_scenario, settings_file
from simulated_tv import TV



def open_remote(d):
    d.driver("post", EVENT_LEFT_DOWN)
    menu = d.menu_rect()
    check(menu is not None, "a left press on the icon opens the menu")
    d.choose(menu, "0")
    ok, out = d.driver("wait-remote", seconds=20)
    check(ok, f"\"&0 - Visual Remote\" opened the remote window ({out})")
    return [int(v) for v in out.split()[1:5]]


def status(d):
    _, out = d.driver("remote-status")
    return out[out.find("[") + 1:out.rfind("]")]


def wait_status(d, part, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if part in status(d):
            return True
        time.sleep(0.1)
    return False


def exit_program(d, program):
    d.driver("post", EVENT_LEFT_DOWN)
    d.choose(d.menu_rect(), "e")
    check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
    program.wait(30)


def start_and_open(d, wine, exe, app, work, log_name):
    """A start of its own, in the tray; the remote window opened from the menu: the program and its frame."""
    program = wine.start(exe, cwd=app, log=open(os.path.join(work, log_name), "w"))
    check(d.driver("wait-tray", seconds=120)[0], "started in the tray")
    return program, open_remote(d)


def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    tv = TV(args.tvsim)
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

        open_remote(d)
        check(tv.wait_for(["POWR?   ", "VOLM????", "IAVD?   "]), f"the window asked the TV once ({tv.received()})")
        check(wait_status(d, "Power: on; Volume: 25; Input: unknown"), f"and shows what it said: [{status(d)}]")
        _, captions = d.driver("remote-buttons")
        check(captions.startswith("[Power on][Mute][Power off][Input][TV/DTV][Teletext][1][2][3]"),
              f"the buttons in the table's order, which Tab follows ({captions})")
        check(captions.endswith("[Allow turning on over the network][With this PC...][Keep on top]"), "the last ones")
        time.sleep(0.5)
        d.screenshot("1-remote-window.png")

        for caption, sent, shown in (("Volume +", ["VOLM????", "VOLM030 "], "Volume: 30"),
                                     ("HDMI 1", ["IAVD1   "], "Input: HDMI 1"),
                                     ("Menu", ["RCKY38  "], None)):
            ok, out = d.driver("remote-button", caption)
            check(ok, f"the window has the button {caption}")
            x, y = (int(v) for v in out.split()[1:3])
            d.xdotool("mousemove", x, y)
            d.xdotool("click", 1)
            check(tv.wait_for(sent), f"{caption} sent {sent} ({tv.received()})")
            if shown:
                check(wait_status(d, shown), f"the status line says {shown}: [{status(d)}]")

        ok, out = d.driver("wait-tooltip", seconds=10)
        check(ok, f"the button under the pointer has a tooltip ({out})")
        d.screenshot("2-tooltip.png")
        d.xdotool("mousemove", 5, 5)

        for keys, sent in ((["Up"], ["RCKY40  "]), (["Return"], ["RCKY44  "]), (["BackSpace"], ["RCKY45  "]),
                           (["m"], ["MUTE0   "]), (["Prior"], ["CHUP    "]), (["Home"], ["RCKY38  "]),
                           (["4", "2"], ["DCCH42  "]), (["KP_Add"], ["VOLM????", "VOLM035 "]),
                           (["minus"], ["VOLM????", "VOLM030 "]), (["shift+p"], ["POWR0   "])):
            d.keys(*keys)
            check(tv.wait_for(sent), f"the keys {keys} sent {sent} ({tv.received()})")

        ok, out = d.driver("remote-button", "Keep on top")
        x, y = (int(v) for v in out.split()[1:3])
        d.xdotool("mousemove", x, y)
        d.xdotool("click", 1)
        time.sleep(0.5)
        check(d.driver("remote-topmost")[1] == "topmost 1", "Keep on top made it a topmost window")

        d.driver("move-remote", "40,30")
        d.keys("Escape")
        check(d.driver("wait-no-remote", seconds=10)[0], "Escape closed the window")
        check(d.driver("wait-tray", seconds=5)[0], "and the program stayed in the tray")
        rect = open_remote(d)
        check(rect[0:2] == [40, 30], f"it opened again where it was put ({rect})")
        check(d.driver("remote-topmost")[1] == "topmost 1", "and on top, as asked")
        d.screenshot("3-remote-again.png")
        d.keys("alt+F4")
        check(d.driver("wait-no-remote", seconds=10)[0], "Alt+F4 closed it as its close button does")

        exit_program(d, program)
        with open(os.path.join(app, "Kelvarin-remote.ini"), "rb") as f:
            remembered = f.read()
        check(b"[Remote window]\r\nLeft=40\r\nTop=30\r\nOnTop=1\r\n" in remembered,
              f"Kelvarin-remote.ini holds the place and the on-top choice ({remembered!r})")
        with open(os.path.join(app, "Kelvarin.ini"), "rb") as f:
            check(f.read() == settings_file("127.0.0.1", tv.port, "TV"), "Kelvarin.ini keeps its six lines")

        program, rect = start_and_open(d, wine, exe, app, args.work, "kelvarin-next-start.log")
        check(rect[0:2] == [40, 30], f"the next start opened it where it was kept ({rect})")
        exit_program(d, program)

        # Kept while a second monitor was to the right of and below this one.
        with open(os.path.join(app, "Kelvarin-remote.ini"), "wb") as f:
            f.write(b"[Remote window]\r\nLeft=3000\r\nTop=2000\r\nOnTop=0\r\n")
        program, rect = start_and_open(d, wine, exe, app, args.work, "kelvarin-monitor-gone.log")
        d.screenshot("4-remote-brought-back.png")
        _, out = d.driver("remote-work-area")
        area = [int(v) for v in out.split()[1:5]]
        check(area[0] <= rect[0] < area[2] and area[1] <= rect[1] < area[3],
              f"a place off the screens came onto the work area {area} ({rect})")
        check(rect[2] <= area[2], f"with the whole width of the window on it {area} ({rect})")
        exit_program(d, program)
    finally:
        wine_session.end(wine, display, program)
        tv.stop()


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "tvsim", "prefix", "work"), __doc__)
