#!/usr/bin/env python3
"""Menu picks as fast as a script makes them, against the simulated TV: the program's stack depth and resident
memory while they come and once they have been dealt with.

- x11: Xvfb and icewm's XEmbed tray. A pick is a right click on the icon and "6" (Channel Up) in the menu the
  program pops up, sent by xdotool without waiting for anything; a menu asked for while a command is in flight
  opens at once.
- wayland: headless sway with waybar's StatusNotifierItem tray and mako. A pick is the call waybar makes when
  the user clicks "Channel Up" in the menu it draws (com.canonical.dbusmenu Event "clicked"), sent by
  dbus-send without waiting for the answer.

The picks go on without a pause; every --sample picks the driver reads the program's main thread: its frames
(gdb's backtrace; the program stands still while gdb reads it), its resident memory (VmRSS) and the size of its
stack mapping (VmStk, which never shrinks: the deepest the stack has ever been). Once the picks are done, it
waits until the TV has heard nothing for 3 s and reads them again.

usage: bench/menu_picks.py --kelvarin=build/ci/bin/kelvarin --tvsim=build/ci/bin/kelvarin-tvsim
                           [--pointer=build/ci/tests/wayland/kelvarin-virtual-pointer] [--desktop x11|wayland]
                           [--picks 5000] [--sample 250] [--artefacts DIR]
Prints one line of figures for each desktop.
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

HERE = os.path.dirname(os.path.abspath(__file__))
for folder in ("tests/support", "tests/qt", "tests/wayland"):
    sys.path.insert(0, os.path.join(HERE, "..", folder))
from checks import Failure, wait_for  # noqa: E402
import e2e_tray  # noqa: E402

CHANNEL_UP = 9  # the entry's fixed id in the exported menu
QUIET_SECONDS = 3.0


def main_thread_frames(pid):
    """The frames on the program's main thread, as gdb's backtrace lists them."""
    out = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "bt"], capture_output=True, text=True,
                         timeout=120).stdout
    numbers = [int(n) for n in re.findall(r"^#(\d+)\s", out, re.M)]
    return max(numbers) + 1 if numbers else 0


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        return int(re.search(r"^%s:\s+(\d+) kB" % field, status.read(), re.M).group(1))


class Samples:
    def __init__(self, pid):
        self.pid = pid
        self.rows = []  # (picks made, frames, VmRSS KiB, VmStk KiB)

    def take(self, picks):
        frames = main_thread_frames(self.pid)
        self.rows.append((picks, frames, status_kib(self.pid, "VmRSS"), status_kib(self.pid, "VmStk")))

    def summary(self, label, picks, seconds, commands):
        first, during, last = self.rows[0], self.rows[1:-1], self.rows[-1]
        return ("%s: %d picks in %.1f s (%.0f a second), %d commands reached the TV; main thread frames: %d before, "
                "%d-%d while picking, %d after; VmRSS: %d KiB before, %d max while picking, %d after (+%d); "
                "VmStk: %d KiB before, %d after"
                % (label, picks, seconds, picks / seconds, commands, first[1], min(r[1] for r in during),
                   max(r[1] for r in during), last[1], first[2], max(r[2] for r in during), last[2],
                   last[2] - first[2], first[3], last[3]))


def alive(process):
    if process.poll() is not None:
        raise Failure("the program ended (status %d)" % process.returncode)


def settle(tv, process):
    """Waits until the TV has heard nothing for a while: every pick has been dealt with."""
    heard, quiet_since = len(tv.lines), time.monotonic()
    while time.monotonic() - quiet_since < QUIET_SECONDS:
        time.sleep(0.2)
        alive(process)
        if len(tv.lines) != heard:
            heard, quiet_since = len(tv.lines), time.monotonic()


def run_picks(label, pick, process, pid, tv, picks, every):
    """Picks from a thread of their own, without pause; the main thread reads the program each `every` picks."""
    samples = Samples(pid)
    samples.take(0)
    made = [0]
    errors = []

    def picker():
        try:
            for _ in range(picks):
                pick()
                made[0] += 1
        except Exception as error:  # noqa: BLE001  reported by the main thread
            errors.append(error)
    thread = threading.Thread(target=picker, daemon=True)
    started = time.monotonic()
    thread.start()
    next_sample = every
    while thread.is_alive():
        time.sleep(0.02)
        alive(process)
        if made[0] >= next_sample and next_sample < picks:
            samples.take(made[0])
            next_sample += every
    seconds = time.monotonic() - started
    if errors:
        raise Failure("a pick failed: %s" % errors[0])
    settle(tv, process)
    samples.take(picks)
    return samples.summary(label, picks, seconds, len(tv.commands())), samples.rows


def x11(args, work):
    desktop = e2e_tray.Desktop(os.path.join(work, "home"))
    tv = session = None
    try:
        tv = e2e_tray.Tv(args.tvsim)
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        session = e2e_tray.Session(desktop, tv, args.kelvarin, folder, args.artefacts)
        x, y = session.icon_centre()
        desktop.xdotool("mousemove", str(x), str(y))

        def pick():
            # xdotool's "click" waits 100 ms after the button; the key goes once the menu has had a moment to
            # take the keyboard.
            desktop.xdotool("mousedown", "3", "mouseup", "3", "sleep", "0.03", "key", "6")
        return run_picks("x11 (Xvfb + icewm, XEmbed)", pick, session.process, session.process.pid, tv, args.picks,
                         args.sample)
    finally:
        for part in (session, tv, desktop):
            if part:
                part.close()


def wayland(args, work):
    import e2e_wayland  # noqa: E402  (only where a Wayland session is measured)
    tv = e2e_tray.Tv(args.tvsim)
    desktop = None
    try:
        desktop = e2e_wayland.Desktop(args.artefacts, [args.pointer])
        kelvarin, tray = e2e_wayland.in_the_tray(desktop, tv, args.kelvarin)
        service = desktop.registered_items()[0].split("/")[0]
        event = ["dbus-send", "--session", "--type=method_call", "--dest=" + service, "/MenuBar",
                 "com.canonical.dbusmenu.Event", "int32:%d" % CHANNEL_UP, "string:clicked", "variant:string:",
                 "uint32:0"]

        def pick():
            desktop.run(*event)
        return run_picks("wayland (sway + waybar, StatusNotifierItem)", pick, kelvarin.process, kelvarin.pid, tv,
                         args.picks, args.sample)
    finally:
        for part in (desktop, tv):
            if part:
                part.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", required=True)
    parser.add_argument("--pointer", help="kelvarin-virtual-pointer, for the Wayland session")
    parser.add_argument("--desktop", choices=("x11", "wayland"), action="append")
    parser.add_argument("--picks", type=int, default=5000)
    parser.add_argument("--sample", type=int, default=250)
    parser.add_argument("--artefacts", default=None)
    args = parser.parse_args()
    desktops = args.desktop or ["x11", "wayland"]
    if "wayland" in desktops and not args.pointer:
        parser.error("--pointer is needed for the Wayland session")
    work = tempfile.mkdtemp(prefix="kelvarin-picks-")
    args.artefacts = args.artefacts or os.path.join(work, "artefacts")
    os.makedirs(args.artefacts, exist_ok=True)
    failed = False
    try:
        for name in desktops:
            try:
                summary, rows = {"x11": x11, "wayland": wayland}[name](args, work)
                print(summary, flush=True)
                print("  samples (picks, frames, VmRSS KiB, VmStk KiB): " + " ".join("%d/%d/%d/%d" % r for r in rows),
                      flush=True)
            except Failure as failure:
                failed = True
                print("%s: FAILED: %s" % (name, failure), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
