#!/usr/bin/env python3
"""A press on the icon to its menu drawn in a StatusNotifierItem tray (headless sway with waybar), the program
against the same job in plain Qt (kelvarin-minimal-tray), in interleaved rounds, the order swapped every round,
each program started anew in each: a right press (the first after the start, when waybar fetches the menu), a
left press, and a right press again.

When drawn: waybar and both programs run with WAYLAND_DEBUG, so waybar's own log says when it received the press
(wl_pointer.button), and each log when its client first committed a buffer to a popup or window (an xdg surface)
made after it: waybar's menu, or a menu of the program's own. The logs' stamps are the same system clock.

usage: bench/sni_press.py --kelvarin=build/bench/bin/kelvarin --minimal=build/bench/bin/kelvarin-minimal-tray
                          --tvsim=build/bench/bin/kelvarin-tvsim --pointer=build/bench/bin/kelvarin-virtual-pointer
                          [--rounds 11] [--artefacts DIR]
Prints a table of medians.
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

for folder in ("tests/support", "tests/qt", "tests/wayland"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", folder))
from checks import Failure, wait_for  # noqa: E402
import e2e_tray  # noqa: E402
import e2e_wayland  # noqa: E402

# kelvarin / the minimal tray, at most.
GOAL = 1.1
STAMP = r"\[(\d+\.\d+)\]\s+"
PRESS = re.compile(STAMP + r"wl_pointer@\d+\.button\(\d+, \d+, \d+, 1\)")
XDG_SURFACE = re.compile(STAMP + r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@\d+, (wl_surface@\d+)\)")
ATTACH = re.compile(STAMP + r"-> (wl_surface@\d+)\.attach\(wl_buffer@")
COMMIT = re.compile(STAMP + r"-> (wl_surface@\d+)\.commit\(\)")


def pressed_at(lines):
    """The time of the first press in waybar's log lines."""
    for line in lines:
        if m := PRESS.match(line):
            return float(m.group(1))
    return None


def drawn_at(lines, after):
    """The time at which a client first committed a buffer to a window or popup (an xdg surface) that it made
    after `after`, from its log lines; both logs' stamps are the same system clock."""
    made, attached = set(), set()
    for line in lines:
        if (m := XDG_SURFACE.match(line)) and float(m.group(1)) > after:
            made.add(m.group(2))
        elif (m := ATTACH.match(line)) and m.group(2) in made:
            attached.add(m.group(2))
        elif (m := COMMIT.match(line)) and m.group(2) in attached:
            return float(m.group(1))
    return None


class WaybarLog:
    def __init__(self, path):
        self.path = path
        self.mark = 0

    def since_mark(self):
        with open(self.path, errors="replace") as log:
            log.seek(self.mark)
            return log.read().splitlines()

    def set_mark(self):
        self.mark = os.path.getsize(self.path)


class Minimal:
    """kelvarin-minimal-tray on Wayland, started as the desktop's user."""

    def __init__(self, desktop, tv, program):
        env = {**desktop.env, **e2e_wayland.Kelvarin.LAUNCHER, "QT_QPA_PLATFORM": "wayland"}
        self.process = desktop.start("minimal", [os.path.join(desktop.bin, os.path.basename(program)), str(tv.port)],
                                     env=env, cwd="/")
        self.pid = self.process.pid
        self.desktop = desktop



def press(desktop, tray, logs, button):
    """Press to drawn, in ms: by waybar (its menu) or else by the program (a menu of its own); None if neither."""
    x, y = wait_for("the icon in the bar", tray.icon)
    for log in logs:
        log.set_mark()
    desktop.click(x, y, button)
    drawn = None
    deadline = time.monotonic() + 3
    while drawn is None and time.monotonic() < deadline:
        time.sleep(0.05)
        pressed = pressed_at(logs[0].since_mark())
        if pressed is not None:
            times = [t for t in (drawn_at(log.since_mark(), pressed) for log in logs) if t is not None]
            drawn = min(times) - pressed if times else None
    time.sleep(0.2)
    desktop.click(e2e_wayland.WIDTH // 3, e2e_wayland.HEIGHT * 2 // 3)
    wait_for("the menu to close", lambda: not tray.menu_shown())
    time.sleep(0.2)
    return drawn


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("kelvarin", "minimal", "tvsim", "pointer"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--artefacts", default=None)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="kelvarin-sni-press-")
    artefacts = args.artefacts or os.path.join(work, "artefacts")
    os.makedirs(artefacts, exist_ok=True)
    tv = e2e_tray.Tv(args.tvsim)
    desktop = None
    presses = (("button3", "right press on the icon to the menu drawn, the first after the start (waybar fetches "
                           "the menu)"),
               ("button1", "left press on the icon to the menu drawn (the plain one: Qt's activated and its own "
                           "menu, on Wayland a window of its own)"),
               ("button3", "right press on the icon to the menu drawn, later"))
    figures = {(who, n): [] for who in ("kelvarin", "minimal") for n in range(len(presses))}
    try:
        desktop = e2e_wayland.Desktop(artefacts, [args.pointer, args.minimal])
        desktop.env["WAYLAND_DEBUG"] = "1"
        desktop.start_waybar()
        waybar = WaybarLog(desktop.artefact("waybar.log"))
        for round_ in range(args.rounds):
            order = ("kelvarin", "minimal") if round_ % 2 == 0 else ("minimal", "kelvarin")
            for who in order:
                if who == "kelvarin":
                    if os.path.exists(desktop.path("program")):
                        shutil.rmtree(desktop.path("program"))
                    program = e2e_wayland.Kelvarin(desktop, tv, args.kelvarin)
                else:
                    program = Minimal(desktop, tv, args.minimal)
                tray = e2e_wayland.Tray(desktop, program)
                wait_for("the item of " + who, lambda: tray.item_owners() == [program.pid], 15)
                wait_for("the icon of " + who, tray.icon)
                time.sleep(0.3)
                logs = [waybar, WaybarLog(desktop.artefact(who + ".log"))]
                for n, (button, _) in enumerate(presses):
                    figures[(who, n)].append(press(desktop, tray, logs, button))
                desktop.stop(who)
                wait_for("the item to go", lambda: not desktop.registered_items())
        print("`kelvarin` in the StatusNotifierItem tray (headless sway + waybar) against the same job in plain Qt "
              "(`kelvarin-minimal-tray`), side by side, interleaved (medians of %d rounds, each program started anew):"
              % args.rounds)
        print()
        print("| figure | kelvarin | minimal Qt tray | ratio | goal | met |")
        print("|---|---|---|---|---|---|")
        for n, (_, what) in enumerate(presses):
            medians = []
            for who in ("kelvarin", "minimal"):
                drawn = [v for v in figures[(who, n)] if v is not None]
                medians.append(statistics.median(drawn) if drawn else None)
                if len(drawn) < args.rounds:
                    print("  %s, %s: %d of %d presses drew nothing" % (who, what, args.rounds - len(drawn), args.rounds))
            cells = ["%.2f ms" % v if v is not None else "nothing drawn" for v in medians]
            ratio = medians[0] / medians[1] if None not in medians else None
            print("| %s | %s | %s | %s | <= %.1fx | %s |" % (what, cells[0], cells[1], "-" if ratio is None else
                                                              "%.2fx" % ratio, GOAL,
                                                              "-" if ratio is None else
                                                              "yes" if ratio <= GOAL else "**no**"))
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        for part in (desktop, tv):
            if part:
                part.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
