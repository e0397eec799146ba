#!/usr/bin/env python3
"""Where the program's windows come up on a real X desktop (Xvfb, icewm, the simulated TV), measured by their
frames (title bar and borders) as the window manager drew them.

The remote window, dragged by its title bar to another place, closed and opened again, comes back there in
the same run though no Kelvarin-remote.ini was there at the start, and stays there as "Keep on top" is ticked
and unticked; three starts in a row open it at the place
kept, to the pixel; a place kept for a monitor that is gone comes onto the screen's work area. The Find dialog
opens over the settings window with its whole frame on the screen, wherever the settings window is.

The Find dialog searches: the test runs in a network namespace of its own (root needed; without it the test
skips), so that nothing reaches the machine's network.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built, or no network namespace)."""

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

NAMESPACE_MARK = "KELVARIN_QT_TEST_NETWORK"
REMOTE = "Kelvarin Remote"
SETTINGS = "Kelvarin Settings"
FIND = "Find TV"
DOUBLE_CLICK_TIME = 0.6  # seconds; Qt's is 0.4


def enter_network_namespace():
    """Runs the script again in a network namespace holding loopback alone; returns inside it."""
    if os.environ.get(NAMESPACE_MARK) == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=30)
        return True
    if os.geteuid() != 0 or shutil.which("unshare") is None or shutil.which("ip") is None:
        return False
    sys.stdout.flush()
    os.execvpe("unshare", ["unshare", "-n", sys.executable, *sys.argv], dict(os.environ, **{NAMESPACE_MARK: "1"}))
    return False


class Places:
    """Windows by their titles, and their frames: (left, top, width, height) of the window manager's frame."""

    def __init__(self, desktop):
        self.desktop = desktop

    def shown(self, title):
        ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)).split()
        return ids[0] if ids else None

    def _rect(self, wid):
        info = self.desktop.run("xwininfo", "-id", wid)
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def _outer(self, wid):
        """The window manager's frame: the ancestor that is a child of the root window."""
        while True:
            tree = self.desktop.run("xwininfo", "-children", "-id", wid)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
            if parent == root:
                return wid
            wid = parent

    def client(self, wid):
        return self._rect(wid)

    def frame(self, wid):
        return self._rect(self._outer(wid))

    def framed(self, title):
        """The window once the window manager has framed it and it keeps still: (id, frame)."""
        def settled():
            wid = self.shown(title)
            if wid is None or self._outer(wid) == wid:
                return None
            first = self.frame(wid)
            time.sleep(0.3)
            return (wid, first) if self.shown(title) == wid and self.frame(wid) == first else None
        return wait_for("the window %r framed and still" % title, settled)

    def work_area(self):
        """The first desktop's work area as the window manager tells it: (left, top, right, bottom)."""
        out = self.desktop.run("xprop", "-root", "_NET_WORKAREA")
        left, top, width, height = (int(v) for v in re.findall(r"-?\d+", out.split("=")[1])[:4])
        return left, top, left + width, top + height


def find_module(args):
    return os.path.join(os.path.dirname(args.kelvarin), "kelvarin-find.so")


def inside(rect, area):
    left, top, width, height = rect
    return area[0] <= left and area[1] <= top and left + width <= area[2] and top + height <= area[3]


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def remote_file(folder):
    path = os.path.join(folder, "Kelvarin-remote.ini")
    with open(path, "rb") as f:
        return f.read()


def kept_place(folder):
    match = re.search(rb"\r\nLeft=(-?\d+)\r\nTop=(-?\d+)\r\n", remote_file(folder))
    check(match, "Kelvarin-remote.ini holds a place: %r" % remote_file(folder))
    return int(match.group(1)), int(match.group(2))


class Run:
    """One start of the program in the tray, its remote window, its settings window and its end."""

    def __init__(self, desktop, tv, args, folder, started):
        # The Find dialog is the part that finds TVs; a build may leave it out.
        if os.path.exists(find_module(args)):
            shutil.copy(find_module(args), folder)
        self.session = Session(desktop, tv, args.kelvarin, folder, args.artefacts)
        started.append(self.session)
        self.desktop = desktop
        self.places = Places(desktop)

    def press_icon(self):
        # Apart from the press before by more than a double click's time, as a person's presses are.
        time.sleep(DOUBLE_CLICK_TIME)
        self.session.press_icon(["mousedown", "1", "mouseup", "1"])

    def open_remote(self):
        self.press_icon()
        self.session.wait_menu("the menu after a left press")
        self.desktop.xdotool("key", "0")
        return self.places.framed(REMOTE)

    def close_remote(self, wid):
        self.desktop.xdotool("windowactivate", "--sync", wid)
        self.desktop.xdotool("key", "Escape")
        wait_for("Escape to close the remote window", lambda: not self.places.shown(REMOTE))

    def exit(self):
        self.press_icon()
        self.session.wait_menu("the menu for Exit")
        self.desktop.xdotool("key", "e")
        self.session.process.wait(10)
        self.session.close()


def drag_by_title_bar(desktop, places, wid, dx, dy):
    """Presses on the title bar, moves the pointer in steps as a hand does, and lets go."""
    frame = places.frame(wid)
    client = places.client(wid)
    x, y = frame[0] + frame[2] // 3, (frame[1] + client[1]) // 2
    desktop.xdotool("mousemove", str(x), str(y), "mousedown", "1")
    steps = 10
    for step in range(1, steps + 1):
        time.sleep(0.03)
        desktop.xdotool("mousemove", str(x + dx * step // steps), str(y + dy * step // steps))
    desktop.xdotool("mouseup", "1")


def write_place(folder, left, top):
    with open(os.path.join(folder, "Kelvarin-remote.ini"), "wb") as f:
        f.write(b"[Remote window]\r\nLeft=%d\r\nTop=%d\r\nOnTop=0\r\n" % (left, top))


def same_run_keeps_the_place(desktop, tv, args, folder, started):
    """Dragged, closed and opened again in the run that found no Kelvarin-remote.ini."""
    places = Places(desktop)
    run = Run(desktop, tv, args, folder, started)
    check(not os.path.exists(os.path.join(folder, "Kelvarin-remote.ini")), "no Kelvarin-remote.ini at the start")
    wid, opened = run.open_remote()
    drag_by_title_bar(desktop, places, wid, 300, 160)
    wid, dragged = places.framed(REMOTE)
    check(dragged[:2] != opened[:2], "the drag moved the window (opened at %r, now %r)" % (opened, dragged))
    run.close_remote(wid)
    check(kept_place(folder) == dragged[:2],
          "the close kept the frame's top-left %r: %r" % (dragged[:2], remote_file(folder)))
    wid, again = run.open_remote()
    run.session.shot("remote-opened-again.png")
    check(again[:2] == dragged[:2], "opened again where it was put: %r, put at %r" % (again, dragged))

    # "Keep on top", ticked and unticked from the keyboard (the last of the tab order), leaves it where it is.
    desktop.xdotool("windowactivate", "--sync", wid)
    desktop.xdotool("key", "shift+Tab")
    for ticked in (True, False, True, False):
        desktop.xdotool("key", "space")
        wait_for("the window %s above the others" % ("kept" if ticked else "no longer"),
                 lambda: places.shown(REMOTE) and ticked == ("_NET_WM_STATE_ABOVE" in desktop.run(
                     "xprop", "-id", places.shown(REMOTE), "_NET_WM_STATE")))
        wid, now = places.framed(REMOTE)
        check(now[:2] == dragged[:2], "Keep on top %s moved it from %r to %r"
              % ("ticked" if ticked else "unticked", dragged[:2], now[:2]))
    run.close_remote(wid)
    run.exit()


def starts_keep_the_place(desktop, tv, args, folder, started):
    """Three starts in a row, each opening the window where the one before kept it."""
    kept = (120, 140)  # where the whole window fits: icewm moves one that does not
    write_place(folder, *kept)
    for start in range(1, 4):
        run = Run(desktop, tv, args, folder, started)
        _, shown = run.open_remote()
        check(shown[:2] == kept, "start %d put the frame at %r, kept %r" % (start, shown[:2], kept))
        run.exit()
        check(kept_place(folder) == kept, "start %d kept %r: %r" % (start, kept, remote_file(folder)))


def a_place_off_the_screens_comes_back(desktop, tv, args, folder, started):
    """Kept while a second monitor was to the right of and below this one; now there is this one."""
    places = Places(desktop)
    write_place(folder, 3000, 2000)
    run = Run(desktop, tv, args, folder, started)
    wid, shown = run.open_remote()
    area = places.work_area()
    run.session.shot("remote-brought-back.png")
    check(area[0] <= shown[0] < area[2] and area[1] <= shown[1] < area[3],
          "a place off the screens came onto the work area %r: %r" % (area, shown))
    check(inside(places.client(wid), area), "with its buttons on it: %r in %r" % (places.client(wid), area))
    run.exit()
    check(kept_place(folder) == shown[:2], "and that place is kept: %r" % remote_file(folder))


def find_dialog_places(desktop, tv, args, folder, started):
    if not os.path.exists(find_module(args)):
        print("The Find dialog left out: this build has no kelvarin-find.so")
        return
    places = Places(desktop)
    run = Run(desktop, tv, args, folder, started)
    run.session.press_icon(["mousedown", "1", "mouseup", "1", "mousedown", "1", "mouseup", "1"])
    settings, _ = places.framed(SETTINGS)
    area = places.work_area()
    # Where the window manager put it first (the screen's top-left), then in the middle of the screen.
    for moved_to in (None, (400, 300)):
        if moved_to:
            desktop.xdotool("windowmove", "--sync", settings, *(str(v) for v in moved_to))
            settings, _ = places.framed(SETTINGS)
        over = places.frame(settings)
        desktop.xdotool("windowactivate", "--sync", settings)
        desktop.xdotool("key", "alt+f")
        dialog, frame = places.framed(FIND)
        run.session.shot("find-dialog-%s.png" % ("moved" if moved_to else "first"))
        check(inside(frame, area), "the Find dialog's frame %r lies on the work area %r" % (frame, area))
        x, y = centre(frame)
        check(over[0] <= x < over[0] + over[2] and over[1] <= y < over[1] + over[3],
              "the Find dialog %r is over the settings window %r" % (frame, over))
        if inside((over[0] + over[2] // 2 - frame[2] // 2, over[1] + over[3] // 2 - frame[3] // 2) + frame[2:], area):
            check(abs(x - centre(over)[0]) <= 2 and abs(y - centre(over)[1]) <= 2,
                  "centred over the settings window %r: %r" % (over, frame))
        desktop.xdotool("windowactivate", "--sync", dialog)
        desktop.xdotool("key", "Escape")
        wait_for("Escape to close the Find dialog", lambda: not places.shown(FIND))
    run.session.close()


SCENARIOS = (same_run_keeps_the_place, starts_keep_the_place, a_place_off_the_screens_comes_back, find_dialog_places)


def main():
    args = session_arguments()
    if args is None:
        return SKIPPED
    if not enter_network_namespace():
        print("SKIPPED: no network namespace of its own for the Find dialog's search: needs root, unshare and ip")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="kelvarin-e2e-places-")
    desktop = tv = None
    started = []  # each start's session, ended at the end whatever happened
    try:
        desktop = Desktop(os.path.join(work, "home"))
        tv = Tv(args.tvsim)
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        for scenario in SCENARIOS:
            scenario(desktop, tv, args, folder, started)
        print("PASSED: the remote window keeps its place, the Find dialog opens over the settings window")
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, tv, os.path.join(args.artefacts, "places-failure.png"))
    finally:
        close_all(*started, tv, desktop)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
