#!/usr/bin/env python3
"""`kelvarin /CMD=...` (and /FORGETLOGIN) on a real X desktop (Xvfb and icewm), against the simulated TV.

A command that goes out loads nothing of Qt, nor the desktop module, nor libxcb (the dynamic loader's own
list of what it loaded, LD_DEBUG=files), shows no window and ends with 0. A failure shows its message box as
a real window; the program waits until OK is pressed and then ends with 1. Two failures in one run show two
boxes, one after the other. "/TRAY" still starts the desktop host and stays in the tray. Screenshots of the
boxes stay in artefacts/.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built).
"""

import glob
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from e2e_tray import SKIPPED, Desktop, Tv, close_all, report_failure, session_arguments
from checks import Failure, check, wait_for

SETTINGS = "[General]\r\nTVAddress=%s\r\nTVPort=%s\r\n\r\n[State]\r\nChannelMode=TV\r\n"
# The C library's data that an executable holds (copy relocations) and every library binds to.
LIBC_OBJECTS = {"stderr", "stdout", "stdin", "environ", "__environ"}
# The title of the box that says the settings could not be saved.
UNSAVED = "Kelvarin Error"


# Sockets that keep closed_port()'s ports bound until the run ends.
HELD_PORTS = []


def closed_port():
    """A loopback port that nothing listens on while the run lasts: bound, never listening, without
    SO_REUSEADDR. A port let go at once could be taken by another test's listener before the program
    connects, and the program's connection would reach that test's TV."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    HELD_PORTS.append(s)
    return s.getsockname()[1]


# name, arguments, address, port ("tv", "closed"), settings a folder instead of a file, the TV's commands,
# the box titles in order, the exit status. After the command the settings are written back as they were read.
CASES = [
    ("sent", ["/CMD=POWR0"], "127.0.0.1", "tv", False, ["POWR0   "], [], 0),
    ("lower case, sent", ["/cmd=powr1"], "127.0.0.1", "tv", False, ["POWR1   "], [], 0),
    ("refused connection", ["/CMD=POWR0"], "127.0.0.1", "closed", False, [], ["Kelvarin :: Error"], 1),
    ("rejected by the TV", ["/CMD=VOLM099"], "127.0.0.1", "tv", False, ["VOLM099 "], ["Kelvarin :: Warning"], 1),
    ("unresolvable address", ["/CMD=POWR0"], "tv.invalid", "tv", False, [], ["Kelvarin :: Error"], 1),
    ("the stored login removed, none there", ["/FORGETLOGIN"], "127.0.0.1", "tv", False, [], [], 0),
    ("no settings and none saved: two boxes", ["/CMD=POWR0"], "", "", True, [],
     ["Kelvarin :: Error", UNSAVED], 1),
]


class OneShot:
    """The program copied into a folder of its own with its settings, run once on the desktop."""

    def __init__(self, desktop, kelvarin, work, name, arguments, settings, settings_folder):
        self.desktop = desktop
        self.folder = os.path.join(work, re.sub(r"\W+", "-", name))
        os.makedirs(self.folder)
        self.settings = os.path.join(self.folder, "Kelvarin.ini")
        if settings_folder:
            os.makedirs(self.settings)
        else:
            with open(self.settings, "wb") as out:
                out.write(settings)
        program = os.path.join(self.folder, "kelvarin")
        shutil.copy(kelvarin, program)
        shutil.copy(os.path.join(os.path.dirname(kelvarin), "kelvarin-qt.so"), self.folder)
        self.loader_log = os.path.join(self.folder, "loaded")
        self.program = program
        env = dict(desktop.env, LD_DEBUG="files,bindings", LD_DEBUG_OUTPUT=self.loader_log)
        self.process = subprocess.Popen([program] + arguments, cwd="/", env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def loader_lines(self):
        """The dynamic loader's report (LD_DEBUG_OUTPUT gets the pid appended)."""
        lines = []
        for path in glob.glob(self.loader_log + ".*"):
            with open(path) as log:
                lines += log.read().splitlines()
        return lines

    def loaded(self):
        """Every object the dynamic loader loaded into the program."""
        return {m.group(1) for m in map(re.compile(r".*\bfile=(\S+)").match, self.loader_lines()) if m}

    def bound_to_program(self):
        """The symbols that other objects (Qt, the module) took from the program itself."""
        to_program = re.compile(r".*binding file \S+ \[\d+\] to %s \[\d+\]: normal symbol `([^']+)'"
                                % re.escape(self.program))
        return {m.group(1) for m in map(to_program.match, self.loader_lines()) if m}

    def needs_shared_cxx_runtime(self):
        needed = re.compile(r".*file=libstdc\+\+\.so\S* \[\d+\];\s+needed by %s " % re.escape(self.program))
        return any(map(needed.match, self.loader_lines()))

    def box(self, title):
        ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)).split()
        return ids[0] if ids else None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate(timeout=5)


def run_case(desktop, tv, kelvarin, work, artefacts, case):
    name, arguments, address, port, settings_folder, received, boxes, status = case
    port = {"tv": str(tv.port), "closed": str(closed_port())}.get(port, port)
    settings = (SETTINGS % (address, port)).encode("ascii")
    shot = OneShot(desktop, kelvarin, work, name, arguments, settings, settings_folder)
    try:
        for number, title in enumerate(boxes):
            box = wait_for("the box " + repr(title), lambda: shot.box(title))
            shot_name = "one-shot-%s-%d.png" % (re.sub(r"\W+", "-", name), number + 1)
            desktop.screenshot(os.path.join(artefacts, shot_name))
            # The program waits for the user: the box stays and the program runs on.
            time.sleep(0.5)
            if shot.process.poll() is not None:
                raise Failure("%s: the program ended (status %d) while its box %r was open; stderr %r"
                              % (name, shot.process.returncode, title, shot.process.communicate()[1]))
            check(shot.box(title) == box, "%s: the box %r went away by itself" % (name, title))
            # Enter presses OK, as the user would (a key sent to the window directly is not a user's).
            desktop.xdotool("windowactivate", "--sync", box)
            desktop.xdotool("key", "Return")
            wait_for("the box %r to close" % title, lambda: shot.box(title) is None)
        try:
            out, err = shot.process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the program did not end" % name)
        check(shot.process.returncode == status, "%s: exit status %d, expected %d; stderr %r"
              % (name, shot.process.returncode, status, err))
        loaded = shot.loaded()
        check(loaded, "%s: the loader's list is empty" % name)
        qt = sorted(n for n in loaded if re.search(r"libQt6|kelvarin-qt\.so|libxcb", n))
        if boxes:
            check(any("kelvarin-qt.so" in n for n in loaded), "%s: the box came not from the module" % name)
            # Where the program carries its own C++ runtime, nothing of it may be shared with the module and
            # Qt: only the C library's own objects that the program holds for everyone.
            if not shot.needs_shared_cxx_runtime():
                shared = shot.bound_to_program() - LIBC_OBJECTS
                check(not shared, "%s: the module or Qt took these from the program: %s" % (name, sorted(shared)))
        else:
            check(not qt, "%s: a command that went out loaded %s" % (name, qt))
            check(err == "", "%s: stderr %r" % (name, err))
        tv.wait_commands(received)
        if not settings_folder:
            with open(shot.settings, "rb") as written:
                check(written.read() == settings, "%s: settings afterwards differ" % name)
    finally:
        shot.close()


def tray_case(desktop, tv, kelvarin, work):
    """"/TRAY" with a command: the command goes out, and the desktop host keeps the program in the tray."""
    settings = (SETTINGS % ("127.0.0.1", tv.port)).encode("ascii")
    shot = OneShot(desktop, kelvarin, work, "tray", ["/TRAY", "/CMD=POWR0"], settings, False)
    try:
        tv.wait_commands(["POWR0   "])
        icon = lambda: [w for w in desktop.windows() if w[3] <= 64 and w[4] <= 64]
        wait_for("the tray icon", icon)
        check(shot.process.poll() is None, "the program did not stay in the tray")
        check(any("kelvarin-qt.so" in n for n in shot.loaded()), "the tray came not from the module")
    finally:
        shot.close()


def main():
    args = session_arguments()
    if args is None:
        return SKIPPED
    work = tempfile.mkdtemp(prefix="kelvarin-one-shot-")
    desktop = tv = None
    try:
        desktop = Desktop(os.path.join(work, "home"))
        tv = Tv(args.tvsim)
        for case in CASES:
            run_case(desktop, tv, args.kelvarin, work, args.artefacts, case)
        tray_case(desktop, tv, args.kelvarin, work)
        print("PASSED: %d one-shots and one with /TRAY on a desktop; screenshots in %s"
              % (len(CASES), args.artefacts))
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, tv, os.path.join(args.artefacts, "one-shot-failure.png"))
    finally:
        close_all(tv, desktop)
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
